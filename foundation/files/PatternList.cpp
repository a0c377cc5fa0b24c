#include "foundation/files/PatternList.h"

void PatternList_c::assign(const std::string& text)
{
    items_.clear();
    sourceText_ = text;
    std::size_t pos = 0;
    while (pos < text.size()) {
        const std::size_t start = text.find_first_not_of(' ', pos);
        if (start == std::string::npos)
            break;
        std::size_t end = text.find(' ', start);
        if (end == std::string::npos)
            end = text.size();
        items_.push_back(text.substr(start, end - start));
        pos = end;
    }
}

void PatternList_c::assign(const char* text)
{
    assign(text ? std::string(text) : std::string());
}
