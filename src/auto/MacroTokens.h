#pragma once
#include <QByteArray>
#include <QDateTime>

// What the #-tokens of a macro text stand for at the moment it is sent.
struct MacroValues {
    QByteArray currentCall; // #1
    QByteArray myCall; // #2
    QByteArray locator; // #G
    QByteArray tncName; // #N
    QByteArray power; // #P (at most 6 characters)
    QByteArray reportSent; // #R (at most 3 characters)
    QDateTime utc; // #T
    // "##": the last formatted contest number, empty before the first one.
    QByteArray lastFormattedNumber;
    // #H: the incoming contest QSO number.
    int incomingNumber = 0;
};

// Replaces the tokens "##", "#1", "#2", "#G", "#L", "#N", "#P", "#R", "#H" and
// "#T" in a text of at most 255 characters; the result is cut to 255.
// Expansion is a single pass: text put in for a token is never expanded
// again, so a call holding "#L" cannot add a line end. "##" stands for the
// number as it was before the text, even when "#H" comes first; "#H"
// updates values.lastFormattedNumber.
QByteArray ExpandMacroTokens(const QByteArray& text, MacroValues& values);

// A contest number with at least three digits.
QByteArray formatContestNumber(int n);
