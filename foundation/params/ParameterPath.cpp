// Path views of text parameters.

#include "foundation/params/ParaPathText.h"
#include "foundation/params/Parameter.h"

namespace {

// The same cleaning as a path assignment: '*', '|', '"', '?' become '_', '/' becomes '\',
// ':' from index 2 on is dropped, a leading ':' becomes a blank and the text is then trimmed.
std::string cleanPath(const char* text)
{
    std::string s;
    for (size_t i = 0; text[i] != '\0'; ++i) {
        char ch = text[i];
        if (ch == '*' || ch == '|' || ch == '"' || ch == '?')
            ch = '_';
        else if (ch == '/')
            ch = '\\';
        if (ch == ':' && s.size() >= 2)
            continue;
        s.push_back(ch);
    }
    if (!s.empty() && s[0] == ':') {
        s[0] = ' ';
        const size_t b = s.find_first_not_of(' ');
        if (b == std::string::npos)
            return std::string();
        const size_t e = s.find_last_not_of(' ');
        s = s.substr(b, e - b + 1);
    }
    return s;
}

} // namespace

std::string displayPathText(const char* text, bool fileNameOnly, bool noExtension)
{
    std::string s = cleanPath(text != nullptr ? text : "");
    if (fileNameOnly) {
        const size_t slash = s.rfind('\\');
        if (slash != std::string::npos)
            s = s.substr(slash + 1);
    }
    if (noExtension) {
        const size_t dot = s.rfind('.');
        const size_t slash = s.rfind('\\');
        if (dot != std::string::npos && (slash == std::string::npos || dot > slash))
            s.resize(dot);
    }
    return s;
}

// Path values travel as PathName_c once the path type is available to this layer.
void Parameter_c::setPath(const PathName_c&) {}
void Parameter_c::getPath(PathName_c&) const {}

