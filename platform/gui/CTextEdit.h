#pragma once
// A text field: shows its text like a value display; a click lets the user edit it (the
// backend's editor), and a changed text is reported to the listener. GUI thread.

#include <string>

#include "platform/gui/CParamDisplay.h"

class CTextEdit : public CParamDisplay {
public:
    CTextEdit(const CRect& size, CControlListener* listener, int32_t tag, const char* text = nullptr,
              CBitmap* background = nullptr, int32_t style = 0);

    virtual void setText(const char* text);
    const char* getText() const { return text.c_str(); }
    // Copies at most size - 1 bytes and a terminating zero (size > 0).
    void getText(char* out, size_t size) const;

    std::string getDisplayText() const override { return text; }
    CMouseEventResult onMouseDown(CPoint& where, const int32_t& buttons) override;
    bool isTypeOf(const char* name) const override;

private:
    std::string text;
};
