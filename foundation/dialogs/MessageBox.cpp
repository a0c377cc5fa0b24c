/*
 * Routes each message box either to the system or to a recorder that tests read back. The error
 * and question helpers all end in showMessageBox, which chooses the route and, when recording,
 * stores the box together with its answer. The recorder is one process-wide object behind a mutex,
 * so boxes and queued answers carry over from one test to the next until they are taken or
 * cleared.
 */
#include "foundation/dialogs/MessageBox.h"

#include <cstdlib>
#include <cstring>
#include <deque>
#include <mutex>

// The system part (MessageBox_win32.cpp / MessageBox_posix.cpp).
bool systemMessageBox(const std::string& caption, const std::string& text, bool question);

namespace {
struct Recorder_c {
    std::mutex mutex;
    int forced = -1; // -1 = follow the environment, 0 = off, 1 = on
    std::vector<RecordedMessageBox_c> boxes;
    std::deque<bool> answers;
};

Recorder_c& recorder() {
    // Never deleted, so the recorder and its mutex remain usable for a box shown while static
    // objects are being destroyed at exit.
    static Recorder_c* r = new Recorder_c();
    return *r;
}

bool recordingFromEnvironment() {
    // Looked up on each unforced call and not cached, so a change of the variable takes effect
    // with the next box.
    const char* mode = std::getenv("TARVO_MESSAGEBOX_MODE");
    return mode != nullptr && std::strcmp(mode, "record") == 0;
}
} // namespace

bool showMessageBox(const std::string& caption, const std::string& text, bool question) {
    Recorder_c& r = recorder();
    {
        std::lock_guard<std::mutex> hold(r.mutex);
        const bool record = r.forced >= 0 ? r.forced == 1 : recordingFromEnvironment();
        if (record) {
            RecordedMessageBox_c box;
            box.caption = caption;
            box.text = text;
            box.question = question;
            // Only questions use up queued answers; an error box leaves the queue as it is. With
            // an empty queue box.answer keeps its default, No.
            if (question && !r.answers.empty()) {
                box.answer = r.answers.front();
                r.answers.pop_front();
            }
            r.boxes.push_back(box);
            return box.answer;
        }
    }
    // Called after the lock is released: a real box blocks until it is closed, and holding the
    // mutex that long would stall every other user of the recorder.
    return systemMessageBox(caption, text, question);
}

void showErrorBox(const std::string& caption, const std::string& text) {
    showMessageBox(caption, text, false);
}

void showErrorBox(const char* caption, const char* text) {
    showMessageBox(caption != nullptr ? caption : "", text != nullptr ? text : "", false);
}

bool askYesNo(const std::string& caption, const std::string& text) {
    return showMessageBox(caption, text, true);
}

void setMessageBoxRecording(bool on) {
    Recorder_c& r = recorder();
    std::lock_guard<std::mutex> hold(r.mutex);
    r.forced = on ? 1 : 0;
}

std::vector<RecordedMessageBox_c> takeRecordedMessageBoxes() {
    Recorder_c& r = recorder();
    std::lock_guard<std::mutex> hold(r.mutex);
    std::vector<RecordedMessageBox_c> out;
    out.swap(r.boxes);
    return out;
}

void pushMessageBoxAnswer(bool yes) {
    Recorder_c& r = recorder();
    std::lock_guard<std::mutex> hold(r.mutex);
    r.answers.push_back(yes);
}

// The forced recording mode is not touched; only setMessageBoxRecording changes it.
void clearMessageBoxRecords() {
    Recorder_c& r = recorder();
    std::lock_guard<std::mutex> hold(r.mutex);
    r.boxes.clear();
    r.answers.clear();
}
