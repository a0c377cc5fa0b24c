// The wanted file types of a listing or a file dialog: bare extensions ("FXP") for folder
// listings, wildcard patterns ("*.*", "*.MOD") for the dialogs.
//
// Thread: any thread, on its own object.
#pragma once

#include <string>
#include <vector>

class PatternList_c {
public:
    PatternList_c() = default;
    explicit PatternList_c(const std::string& text) { assign(text); }

    // The items become the words of the text between blanks; empty words are skipped.
    void assign(const std::string& text);
    void assign(const char* text);

    const std::vector<std::string>& items() const { return items_; }
    const std::string& sourceText() const { return sourceText_; }
    bool empty() const { return items_.empty(); }

private:
    std::vector<std::string> items_;
    std::string sourceText_;
};
