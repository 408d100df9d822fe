/*
 * Turns a stored look into a pane's palette and font, and a chosen font back into the stored form,
 * where a negative height is a size in pixels.
 */
#include "core/gui/TextWindowLooks.h"

#include "core/gui/ColourConvert.h"

#include <QFont>
#include <QPlainTextEdit>

void applyTextWindowLook(
    QPlainTextEdit* pane, const TextWindowLook& look, PaneText text, const QColor& background)
{
    QPalette pal = pane->palette();
    pal.setColor(QPalette::Base, background.isValid() ? background : toQColor(look.background));
    pal.setColor(QPalette::Text, toQColor(look.fontColour));
    pane->setPalette(pal);
    QFont f(look.fontName.isEmpty() ? QStringLiteral("Monospace") : look.fontName);
    f.setStyleHint(QFont::TypeWriter);
    // So -15 gives 15 pixels, while 0 or 5 gives the minimum of 8.
    f.setPixelSize(look.fontHeight < 0 ? -look.fontHeight : std::max(8, look.fontHeight));
    f.setBold(look.bold);
    if (text == PaneText::Terminal) {
        f.setFixedPitch(true);
        // Plain terminal text needs no shaping; skipping it halves the cost of a line.
        f.setStyleStrategy(QFont::PreferNoShaping);
    }
    pane->setFont(f);
}

void storeFont(TextWindowLook& look, const QFont& font)
{
    look.fontName = font.family();
    // A font set in points has no pixel size; 12 points become -16, at 96 dots per inch.
    look.fontHeight = font.pixelSize() > 0 ? -font.pixelSize() : -qRound(font.pointSizeF() * 4 / 3);
    look.bold = font.bold();
}
