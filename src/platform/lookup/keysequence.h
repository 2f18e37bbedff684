#pragma once

#include <QList>
#include <QString>
#include <QStringView>
#include <Qt>

// One key press of a key text.
struct KeyStroke
{
    int key = 0; // Qt::Key
    Qt::KeyboardModifiers modifiers;
    QString text; // the character typed, empty for keys that type nothing

    friend bool operator==(const KeyStroke&, const KeyStroke&) = default;
};

// Key texts in the scripting shell's syntax:
//   plain characters        "abc"
//   named keys in braces    {TAB} {ENTER} {ESC} {F4} {BACKSPACE} {DEL} {HOME} ...
//   a repeat count          {TAB 3}  {x 5}
//   a special character     {+} {^} {%} {~} {(} {)} {{} {}} {[} {]}
//   modifiers               + Shift, ^ Ctrl, % Alt, for the next key or a (group)
//   ~                       Enter
// Throws AppError (invalid argument) on an unknown name or unbalanced text.
QList<KeyStroke> parseKeySequence(QStringView keys);

// Sends keys to this program's focused widget, each to the widget that has
// the focus when its turn comes (a {TAB} moves the next key on). The keys are
// delivered after the call returns, in the order sent.
void postKeySequence(const QList<KeyStroke>& strokes);
