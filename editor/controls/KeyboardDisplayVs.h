#pragma once
// CKeyboardDisplayVs: the base of a control that shows the notes being played (a keyboard
// picture). The editor keeps up to three of them and hands them the notes that the
// plug-in reports (SynthEditor_c::showNote, clearKeyboards). This product shows none.
// GUI thread.

#include "editor/controls/ControlVs.h"
#include "foundation/parts/Note.h"

class CKeyboardDisplayVs : public CControlVs {
public:
    using CControlVs::CControlVs;
    // A note starts (velocity > 0) or ends (velocity 0).
    virtual void showNote(const NoteC_c& note) = 0;
    // No note is shown any more.
    virtual void clearNotes() = 0;
};
