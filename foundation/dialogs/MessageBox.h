#pragma once
// Message boxes without an owner window: an error box (OK) and a yes/no question.
//
// Windows: MessageBoxW. Elsewhere: one line on stderr and the default answer (No).
// On every build, when the environment variable TARVO_MESSAGEBOX_MODE is "record" (the
// unit tests set it) or recording is switched on with setMessageBoxRecording, no box is
// opened: the box is recorded for the test to read and answered with the next scripted
// answer (pushMessageBoxAnswer), else with the default answer No.
//
// Threads: GUI thread (a real box is modal and blocks its caller). Never the audio thread.

#include <string>
#include <vector>

// A question shows Yes/No, anything else the error icon and OK. True exactly on Yes.
bool showMessageBox(const std::string& caption, const std::string& text, bool question);
void showErrorBox(const std::string& caption, const std::string& text);
void showErrorBox(const char* caption, const char* text); // null counts as empty
bool askYesNo(const std::string& caption, const std::string& text);

// ---- recording, for tests ----
struct RecordedMessageBox_c {
    std::string caption;
    std::string text;
    bool question = false;
    bool answer = false; // what the box answered (true = Yes)
};

// Forces recording on or off regardless of the environment.
void setMessageBoxRecording(bool on);
// Returns and forgets the boxes recorded so far, oldest first.
std::vector<RecordedMessageBox_c> takeRecordedMessageBoxes();
// The answer the next recorded question gives (queued, oldest first).
void pushMessageBoxAnswer(bool yes);
// Forgets recorded boxes and queued answers.
void clearMessageBoxRecords();
