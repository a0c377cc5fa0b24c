/*
 * Rebuilds the items from one text split at blanks; null counts as empty text.
 */
#include "foundation/files/PatternList.h"

#include "foundation/text/StringUtil.h"

void PatternList_c::assign(const std::string& text)
{
    items_.clear();
    sourceText_ = text;
    strSplit(text, items_, ' ');
}

void PatternList_c::assign(const char* text)
{
    assign(text ? std::string(text) : std::string());
}
