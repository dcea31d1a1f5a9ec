#pragma once

#include "platform/dialogs/DialogService.h"

#include <memory>

namespace rq {

// Holds back the messages (information, warning, error) shown while it stands and shows them,
// in their order, through the service that was in place before it, once release() runs or it
// goes. A write of many steps whose steps say themselves why they refuse declares one before
// its savepoint: the savepoint is undone first, so the user reads the refusal with nothing of
// the write locked, and other workstations are not kept waiting on a message box. A question,
// an input, a file dialog or a progress asked for meanwhile shows what was held first and goes
// ahead at once, since the write needs it to go on.
class HeldMessages
{
public:
    HeldMessages();
    ~HeldMessages();
    HeldMessages(const HeldMessages &) = delete;
    HeldMessages &operator=(const HeldMessages &) = delete;

    // Gives the dialogs back to the previous service and shows what was held. Once only.
    void release();

private:
    class Holder;
    std::unique_ptr<Holder> m_holder;
    DialogService *m_previous = nullptr;
    bool m_released = false;
};

} // namespace rq
