/*
 * Paints a percentage bar and answers the messages that set its position, limits and colours. Each
 * setter stores its value and asks for a repaint; a new limit also recomputes the scale, from
 * which DiagramPercent gets the figure that DiagramDraw paints.
 */
#include "shell/ui/diagram_bar.h"

#include <cstdio>

#include "gui/look.h"
#include "platform/display/paint.h"

namespace {

DiagramBar* AsBar(Object* o) { return static_cast<DiagramBar*>(o); }

// The scale turns a position into billionths of the range, so the percentage needs no division
// by the range while painting.
void Rescale(DiagramBar* d) {
    // Equal limits would divide by zero, so they get a fixed scale. Limits of 0 and 4000 give
    // 250000, and position 1000 then comes out as 250000 x 1000 / 10000000 = 25 percent.
    d->scale = d->maximum == d->minimum ? 100 : 1000000000u / (d->maximum - d->minimum);
}

uint8_t DiagramInit(DiagramBar* d) {
    d->barColour = 0x000099;    // dark blue
    d->backColour = 0xEEEEEE;
    d->minimum = 0;
    d->maximum = 100;
    d->scale = 1000000;
    return kHandled;
}

uint8_t SetPosition(DiagramBar* d, uint32_t value) {
    if (value > d->maximum) value = d->maximum;
    if (value < d->minimum) value = d->minimum;
    d->position = value;
    Repaint(d);
    return kHandled;
}

// The pointer lets both limits share this path; the value must be stored before Rescale reads it.
uint8_t SetLimit(DiagramBar* d, uint32_t* limit, uint32_t value) {
    *limit = value;
    Rescale(d);
    Repaint(d);
    return kHandled;
}

uint8_t DiagramDraw(DiagramBar* d, Painter* p) {
    uint32_t percent = DiagramPercent(d);
    d->painted = percent;
    char text[16];
    std::snprintf(text, sizeof text, "%u%%", percent);
    DisplayFont* font = DefaultFont();
    int32_t split = int32_t(int64_t(d->width) * percent / 100);
    int32_t x = (d->width - TextWidthOf(text)) / 2, y = (d->height + 10) / 2 - FontAscent(font);
    struct Part {
        DisplayRect r;
        uint32_t fill, ink;
    } parts[] = {{{0, 0, split, d->height}, d->barColour, d->backColour},
                 {{split, 0, d->width - split, d->height}, d->backColour, d->barColour}};
    // Both passes draw the whole text at the same place, and the clip lets through only the half
    // that belongs to the pass. Restoring the painter keeps the first clip from cutting off the
    // second part.
    for (const Part& part : parts) {
        PainterSave(p);
        PainterClipRect(p, part.r);
        PainterFillRect(p, part.r, part.fill);
        PainterSetFont(p, font);
        PainterText(p, x, y, text, std::char_traits<char>::length(text), part.ink);
        PainterRestore(p);
    }
    return kHandled;
}

uint8_t DiagramHandler(Object* self) {
    DiagramBar* d = AsBar(self);
    Message& m = Msg(self);
    auto value = Arg1<uint32_t>(m);
    switch (m.number) {
    case msg::Init:                 return DiagramInit(d);
    case win::Draw:                 return DiagramDraw(d, Arg1<Painter*>(self));
    case diagram::SetPosition:      return SetPosition(d, value);
    case diagram::SetMaximum:       return SetLimit(d, &d->maximum, value);
    case diagram::SetMinimum:       return SetLimit(d, &d->minimum, value);
    case diagram::SetBarColour:     d->barColour = value; Repaint(d); return kHandled;
    case diagram::SetBackColour:    d->backColour = value; Repaint(d); return kHandled;
    default:                        return kNotHandled;
    }
}

}  // namespace

const ClassDesc kDiagramBarClass{sizeof(DiagramBar), 5120, &kWindowClass, DiagramHandler, kInitBaseParam};

// Truncation would keep a full bar below 100: with limits 0 and 3000 the scale is 333333, and
// position 3000 would give 99. Hence the separate answer from the maximum on.
uint32_t DiagramPercent(const DiagramBar* d) {
    return d->position < d->maximum ? uint32_t(uint64_t(d->scale) * d->position / 10000000u) : 100;
}
