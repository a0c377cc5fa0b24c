#pragma once
// A scriptable VST host for the plug-in class's tests: answers the host callback from
// fields a test sets, counts the calls, and lets a test hold the audio thread inside the
// time-information request (for the processing handshake).

#include <atomic>
#include <cstdint>
#include <cstring>
#include <functional>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "platform/vst2/AEffect.h"
#include "platform/vst2/VstTimeInfo.h"

class FakeHost {
public:
    FakeHost() { current() = this; }
    ~FakeHost() {
        if (current() == this) {
            current() = nullptr;
        }
    }
    FakeHost(const FakeHost&) = delete;
    FakeHost& operator=(const FakeHost&) = delete;

    static audioMasterCallback callback() { return &FakeHost::dispatch; }

    // Answers.
    intptr_t version = 2400;
    std::string product = "FakeHost";
    std::string vendor = "Tests";
    intptr_t vendorVersion = 1;
    std::map<std::string, intptr_t> canDo;  // missing: 0
    std::set<int32_t> unconnectedOutputs;   // output pins the host does not connect
    bool answerTime = true;
    VstTimeInfo time{};
    // Called on the audio thread inside every time-information request.
    std::function<void()> onGetTime;

    // Counters.
    std::atomic<int> timeRequests{0};
    std::atomic<int> pinQuestions{0};
    std::atomic<int> wantMidi{0};
    int32_t lastTimeFilter = 0;

    int count(int32_t opcode) {
        std::lock_guard<std::mutex> hold(mutex_);
        return calls_[opcode];
    }
    // The automation values the plug-in reported for one parameter, oldest first.
    std::vector<float> automated(int32_t index) {
        std::lock_guard<std::mutex> hold(mutex_);
        std::vector<float> out;
        for (const auto& a : automations_) {
            if (a.first == index) {
                out.push_back(a.second);
            }
        }
        return out;
    }

private:
    static FakeHost*& current() {
        static FakeHost* host = nullptr;
        return host;
    }

    static intptr_t dispatch(AEffect*, int32_t opcode, int32_t index, intptr_t value, void* ptr,
                             float opt) {
        FakeHost* h = current();
        if (!h) {
            return 0;
        }
        {
            std::lock_guard<std::mutex> hold(h->mutex_);
            ++h->calls_[opcode];
            if (opcode == audioMasterAutomate) {
                h->automations_.emplace_back(index, opt);
            }
        }
        switch (opcode) {
        case audioMasterVersion:
            return h->version;
        case audioMasterGetProductString:
            std::snprintf(static_cast<char*>(ptr), 64, "%s", h->product.c_str());
            return 1;
        case audioMasterGetVendorString:
            std::snprintf(static_cast<char*>(ptr), 64, "%s", h->vendor.c_str());
            return 1;
        case audioMasterGetVendorVersion:
            return h->vendorVersion;
        case audioMasterCanDo: {
            auto it = h->canDo.find(static_cast<const char*>(ptr));
            return it == h->canDo.end() ? 0 : it->second;
        }
        case audioMasterPinConnected:
            ++h->pinQuestions;
            // 0 means connected.
            return (value == 1 && h->unconnectedOutputs.count(index)) ? 1 : 0;
        case audioMasterGetTime:
            ++h->timeRequests;
            h->lastTimeFilter = static_cast<int32_t>(value);
            if (h->onGetTime) {
                h->onGetTime();
            }
            return h->answerTime ? reinterpret_cast<intptr_t>(&h->time) : 0;
        case audioMasterWantMidi:
            ++h->wantMidi;
            return 1;
        default:
            return 0;
        }
    }

    std::mutex mutex_;
    std::map<int32_t, int> calls_;
    std::vector<std::pair<int32_t, float>> automations_;
};
