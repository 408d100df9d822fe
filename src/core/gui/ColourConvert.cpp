/*
 * Translates between packed colour numbers, with red in the lowest byte, and Qt colours. A top
 * byte of 0xFF marks a palette role instead of a colour. A role does not survive the round trip:
 * packed again, it comes back as the plain colour the palette held at that moment.
 */
#include "core/gui/ColourConvert.h"

#include <QApplication>
#include <QPalette>

QColor toQColor(ColourValue value)
{
    // The palette is read at each call, so a changed theme shows at the next conversion.
    // 0xFF000005 has low byte 5 and gives the Base colour.
    if ((value >> 24) == 0xFF) {
        const QPalette pal = QApplication::palette();
        switch (value & 0xFF) {
        case 0:
            return pal.color(QPalette::Button); // scroll bar
        case 1:
            return pal.color(QPalette::Window); // background
        case 2:
            return pal.color(QPalette::Highlight); // active caption
        case 3:
            return pal.color(QPalette::Mid); // inactive caption
        case 5:
            return pal.color(QPalette::Base); // window
        case 8:
            return pal.color(QPalette::Text); // window text
        case 9:
            return pal.color(QPalette::HighlightedText); // caption text
        case 13:
            return pal.color(QPalette::Highlight);
        case 14:
            return pal.color(QPalette::HighlightedText);
        case 15:
            return pal.color(QPalette::Button); // button face
        case 16:
            return pal.color(QPalette::Dark); // button shadow
        case 18:
            return pal.color(QPalette::ButtonText);
        default:
            return pal.color(QPalette::WindowText);
        }
    }
    // 0x0000FF is pure red and 0xFF0000 pure blue.
    return QColor(value & 0xFF, (value >> 8) & 0xFF, (value >> 16) & 0xFF);
}

// Alpha is dropped and the top byte stays zero, so the result is not taken for a palette role by
// toQColor.
ColourValue fromQColor(const QColor& c)
{
    return static_cast<ColourValue>(c.red()) | (static_cast<ColourValue>(c.green()) << 8)
        | (static_cast<ColourValue>(c.blue()) << 16);
}
