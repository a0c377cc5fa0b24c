#pragma once
// Reference-counted base of the kit's objects. A new object holds one reference;
// forget() drops one and deletes the object at zero. notify() receives timer messages.

#include <cstdint>

#include "platform/gui/GuiTypes.h"

class CBaseObject {
public:
    CBaseObject() = default;
    virtual ~CBaseObject() = default;
    CBaseObject(const CBaseObject&) = delete;
    CBaseObject& operator=(const CBaseObject&) = delete;

    // GUI thread.
    void remember() { ++references; }
    void forget() {
        if (--references <= 0) delete this;
    }
    int32_t getNbReference() const { return references; }

    // GUI thread. message: a constant such as CVSTGUITimer::kMsgTimer, compared by address.
    virtual CMessageResult notify(CBaseObject* /*sender*/, const char* /*message*/) { return kMessageUnknown; }

private:
    int32_t references = 1;
};
