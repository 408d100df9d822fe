#pragma once
#include "config/Settings.h"

class QColor;
class QFont;
class QPlainTextEdit;

// A text pane's stored look (background, font, font colour) on its widget,
// and a chosen font back into the stored look. `background` overrides the
// stored one when valid (the notebook's yellow). Terminal panes hold 8-bit
// text and skip text shaping; the editor may hold any script and keeps it.
enum class PaneText { Terminal, AnyScript };
void applyTextWindowLook(QPlainTextEdit* pane, const TextWindowLook& look, PaneText text = PaneText::Terminal,
    const QColor& background = {});
void storeFont(TextWindowLook& look, const QFont& font);
