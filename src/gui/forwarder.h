// EventForwarder (1376): a control that passes its pointer events on to a target.
#pragma once
#include "gui/control.h"

struct ForwarderRecord : WindowRecord {
    Object* target;
    uint32_t message;       // sent with 1: the event number, 2: the pointer record
};
struct EventForwarder : Control {
    Object* target;
    uint32_t message;
};
namespace forwarder {
constexpr uint16_t SetTarget = 1376;
constexpr uint16_t SetMessage = 1377;
}  // namespace forwarder

extern const ClassDesc kEventForwarderClass;
