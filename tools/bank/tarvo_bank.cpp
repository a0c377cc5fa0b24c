// tarvo-bank: writes the factory bank, the program files that ship beside the plug-in.
//
//   tarvo-bank list                      the host parameters: index, name, stored range,
//                                        default and the display of the range's ends (of
//                                        every value for short ranges)
//   tarvo-bank write <sounds> <folder>   one program file per sound of the sound table,
//                                        written by the plug-in's own program-file writer
//
// The sound table (resources/factory_bank.txt) is text: "[Name]" starts a sound, and each
// following "Parameter Name = value" line sets one host parameter of it, by its name as
// the host sees it; the value is the stored integer value, or any other text, which must
// be the parameter's display text of exactly one stored value (item names, "LP24", ...).
// Every sound starts from a fresh program. Lines starting with "#" are comments.
//
// The plug-in is created through its entry function, as a host would, against a settings
// store of the tool's own. Each sound is set, checked (every value it names must be what
// the plug-in holds afterwards) and saved into <folder>/<Name>.fxp; the files are then
// written a second time with the program list pointing at them, so that each file's name
// field holds its own name, as the writer takes it from the current list entry.

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "engine/product/EntryPoint.h"
#include "engine/product/Tarvo.h"
#include "foundation/dialogs/MessageBox.h"
#include "foundation/files/PathName.h"
#include "foundation/params/Parameter.h"
#include "platform/vst2/AEffect.h"
#include "tools/bank/PrivateStore.h"

namespace {

// Answers the version, and "supplyIdle", so that the plug-in starts no idle timer thread
// of its own: everything runs on this one thread.
intptr_t VSTCALL quietHost(AEffect*, int32_t opcode, int32_t, intptr_t, void* ptr, float) {
    if (opcode == audioMasterVersion) {
        return 2400;
    }
    if (opcode == audioMasterCanDo && ptr != nullptr) {
        return std::strcmp(static_cast<const char*>(ptr), "supplyIdle") == 0 ? 1 : 0;
    }
    return 0;
}

struct Setting {
    int32_t record = -1;
    int32_t value = 0;
    std::string line;  // for messages
};
struct Sound {
    std::string name;
    std::vector<Setting> settings;
};

std::string trim(const std::string& s) {
    size_t a = 0, b = s.size();
    while (a < b && std::isspace(static_cast<unsigned char>(s[a]))) {
        ++a;
    }
    while (b > a && std::isspace(static_cast<unsigned char>(s[b - 1]))) {
        --b;
    }
    return s.substr(a, b - a);
}

// The display text of a stored value, shown by the parameter itself and put back after.
std::string displayOf(Parameter_c& p, int32_t v) {
    const int32_t old = p.getValue();
    p.setValue(v);
    const std::string text = trim(p.getDisplayText());
    p.setValue(old);
    return text;
}

bool parseInteger(const std::string& text, int32_t& out) {
    if (text.empty()) {
        return false;
    }
    char* end = nullptr;
    const long v = std::strtol(text.c_str(), &end, 10);
    if (*end != '\0' || v < INT32_MIN || v > INT32_MAX) {
        return false;
    }
    out = static_cast<int32_t>(v);
    return true;
}

class Bank {
public:
    bool open(std::string& error) {
        if (!usePrivateSettingsStore(error)) {
            return false;
        }
        setMessageBoxRecording(true);
        effect = tarvoPluginMain(&quietHost);
        if (effect == nullptr) {
            error = "the plug-in did not start";
            return false;
        }
        plugin = static_cast<Tarvo_c*>(AudioEffect::fromAeffect(effect));
        call(effOpen);
        call(effSetSampleRate, 0, 0, nullptr, 44100.0f);
        call(effSetBlockSize, 0, 512);
        // A fresh program, as every sound starts from it.
        void* data = nullptr;
        const intptr_t n = call(effGetChunk, 1, 0, &data);
        if (n <= 0 || data == nullptr) {
            error = "the plug-in gave no program chunk";
            return false;
        }
        fresh.assign(static_cast<uint8_t*>(data), static_cast<uint8_t*>(data) + n);
        for (int32_t i = 0; i < effect->numParams; ++i) {
            records[trim(name(i))] = i;
        }
        return true;
    }
    ~Bank() {
        if (effect != nullptr) {
            call(effClose);
        }
    }

    std::string name(int32_t record) {
        char text[64] = {};
        call(effGetParamName, record, 0, text);
        return text;
    }

    void list() {
        std::printf("index  name                     min      max      default  display of min .. max\n");
        for (int32_t i = 0; i < effect->numParams; ++i) {
            Parameter_c* p = plugin->getHostParamObject(i);
            if (p == nullptr) {
                continue;
            }
            const std::string low = displayOf(*p, p->getMin());
            const std::string high = displayOf(*p, p->getMax());
            std::printf("%5d  %-24s %-8d %-8d %-8d %s .. %s%s\n", i, name(i).c_str(), p->getMin(),
                        p->getMax(), p->getValue(), low.c_str(), high.c_str(),
                        plugin->isHostParamReadOnly(i) ? "  (read-only for hosts)" : "");
            // Short ranges are mostly item lists: every value's display.
            if (p->getMax() - p->getMin() < 32 && p->getMax() - p->getMin() > 1) {
                std::string items;
                for (int32_t v = p->getMin(); v <= p->getMax(); ++v) {
                    items += (items.empty() ? "" : ", ") + std::to_string(v) + " " + displayOf(*p, v);
                }
                std::printf("         %s\n", items.c_str());
            }
        }
    }

    // The stored value that a value text of the table means for a record.
    bool valueOf(int32_t record, const std::string& text, int32_t& out, std::string& error) {
        Parameter_c* p = plugin->getHostParamObject(record);
        if (p == nullptr) {
            error = "no parameter behind it";
            return false;
        }
        if (parseInteger(text, out)) {
            if (out < p->getMin() || out > p->getMax()) {
                error = "outside " + std::to_string(p->getMin()) + ".." + std::to_string(p->getMax());
                return false;
            }
            return true;
        }
        int found = 0;
        for (int64_t v = p->getMin(); v <= p->getMax() && v - p->getMin() < 2000000; ++v) {
            if (displayOf(*p, static_cast<int32_t>(v)) == text) {
                out = static_cast<int32_t>(v);
                ++found;
            }
        }
        if (found != 1) {
            error = found == 0 ? "no stored value shows as \"" + text + "\""
                               : "several stored values show as \"" + text + "\"";
            return false;
        }
        return true;
    }

    bool read(const std::string& path, std::vector<Sound>& sounds, std::string& error) {
        std::ifstream in(path);
        if (!in) {
            error = "cannot read " + path;
            return false;
        }
        std::string raw;
        int number = 0;
        while (std::getline(in, raw)) {
            ++number;
            const std::string line = trim(raw);
            const std::string where = path + ":" + std::to_string(number) + ": ";
            if (line.empty() || line[0] == '#') {
                continue;
            }
            if (line.front() == '[' && line.back() == ']') {
                sounds.push_back({trim(line.substr(1, line.size() - 2)), {}});
                if (sounds.back().name.empty() ||
                    sounds.back().name.find_first_of("\\/:*?\"<>|") != std::string::npos) {
                    error = where + "a sound needs a name that can be a file name";
                    return false;
                }
                continue;
            }
            const size_t eq = line.find('=');
            if (sounds.empty() || eq == std::string::npos) {
                error = where + "expected [Name] or Parameter = value";
                return false;
            }
            const std::string key = trim(line.substr(0, eq));
            const auto r = records.find(key);
            if (r == records.end()) {
                error = where + "no host parameter is named \"" + key + "\"";
                return false;
            }
            Setting s;
            s.record = r->second;
            s.line = where + line;
            std::string why;
            if (!valueOf(s.record, trim(line.substr(eq + 1)), s.value, why)) {
                error = where + key + ": " + why;
                return false;
            }
            sounds.back().settings.push_back(s);
        }
        if (sounds.empty()) {
            error = path + ": no sounds";
            return false;
        }
        return true;
    }

    // A fresh program with the sound's values; false when one did not take.
    bool apply(const Sound& sound, std::string& error) {
        std::vector<uint8_t> chunk = fresh;
        if (call(effSetChunk, 1, static_cast<intptr_t>(chunk.size()), chunk.data()) <= 0) {
            error = "the fresh program did not load";
            return false;
        }
        for (const Setting& s : sound.settings) {
            Parameter_c* p = plugin->getHostParamObject(s.record);
            if (plugin->isHostParamReadOnly(s.record)) {
                p->setValue(s.value);  // hosts cannot set it; the stored program can
            } else {
                plugin->setParameter(s.record, p->normalisedOf(s.value));
            }
        }
        for (const Setting& s : sound.settings) {
            if (plugin->getHostParamValue(s.record) != s.value) {
                error = s.line + ": the plug-in holds " + std::to_string(plugin->getHostParamValue(s.record)) +
                        " instead of " + std::to_string(s.value);
                return false;
            }
        }
        return true;
    }

    bool write(const std::vector<Sound>& sounds, const std::filesystem::path& folder, std::string& error) {
        std::error_code fsError;
        std::filesystem::create_directories(folder, fsError);
        // What an older table left there goes: the folder holds exactly this bank.
        for (const auto& entry : std::filesystem::directory_iterator(folder, fsError)) {
            if (entry.path().extension() == ".fxp") {
                std::filesystem::remove(entry.path(), fsError);
            }
        }
        for (int pass = 0; pass < 2; ++pass) {
            for (const Sound& sound : sounds) {
                const std::filesystem::path file = folder / (sound.name + ".fxp");
                if (!apply(sound, error)) {
                    error = sound.name + ": " + error;
                    return false;
                }
                if (pass == 1) {
                    // The writer names the file after the current entry of the program list.
                    plugin->selectListEntriesForPath(0, PathName_c(file.string()));
                }
                plugin->saveProgramFile(0, PathName_c(file.string()));
                if (!std::filesystem::exists(file)) {
                    error = "could not write " + file.string();
                    return false;
                }
            }
        }
        return true;
    }

private:
    intptr_t call(int32_t opcode, int32_t index = 0, intptr_t value = 0, void* ptr = nullptr, float opt = 0.0f) {
        return effect->dispatcher(effect, opcode, index, value, ptr, opt);
    }

    AEffect* effect = nullptr;
    Tarvo_c* plugin = nullptr;
    std::vector<uint8_t> fresh;
    std::map<std::string, int32_t> records;
};

int usage() {
    std::fprintf(stderr, "usage: tarvo-bank list\n       tarvo-bank write <sounds.txt> <folder>\n");
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    const std::string command = argc > 1 ? argv[1] : "";
    if (!(command == "list" && argc == 2) && !(command == "write" && argc == 4)) {
        return usage();
    }
    Bank bank;
    std::string error;
    if (!bank.open(error)) {
        std::fprintf(stderr, "tarvo-bank: %s\n", error.c_str());
        return 1;
    }
    if (command == "list") {
        bank.list();
        return 0;
    }
    std::vector<Sound> sounds;
    if (!bank.read(argv[2], sounds, error) || !bank.write(sounds, argv[3], error)) {
        std::fprintf(stderr, "tarvo-bank: %s\n", error.c_str());
        return 1;
    }
    std::printf("tarvo-bank: %zu programs in %s\n", sounds.size(), argv[3]);
    return 0;
}
