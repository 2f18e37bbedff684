/*
 * Turns a key text into a flat list of strokes, and delivers such a list to the program's own
 * widgets as key events. Parsing is one recursive pass over a shared position: groups, braces and
 * plain characters append to the same list with their modifiers already applied, so no nesting is
 * left in the result. Delivery is a separate step: the list is posted as one event to a
 * dispatcher, which looks up the receiving widget for each stroke when the event loop gets there.
 * A malformed text throws during parsing, before the caller has any strokes to send.
 */
#include "platform/lookup/keysequence.h"

#include "platform/dataaccess/apperror.h"
#include "platform/dataaccess/messagetext.h"

#include <QApplication>
#include <QEvent>
#include <QHash>
#include <QKeyEvent>
#include <QPointer>
#include <QWidget>

namespace {

AppError invalidKeys(QStringView keys)
{
    // Quotes the whole key text, not just the part that failed.
    return AppError(
        AppError::InvalidArgument,
        QStringLiteral("Sequência de teclas inválida: %1.").arg(MessageText::quoted(keys)));
}

struct NamedKey
{
    // The Qt key code; the text beside it stays empty for keys that type nothing, such as HOME.
    int key;
    QString text;
};

const QHash<QString, NamedKey>& namedKeys()
{
    // Built on the first call and shared from then on. Names are stored in capitals, so a look-up
    // must convert its name first.
    static const QHash<QString, NamedKey> keys = [] {
        QHash<QString, NamedKey> k{
            {"TAB", {Qt::Key_Tab, "\t"}},
            {"ENTER", {Qt::Key_Return, "\r"}},
            {"ESC", {Qt::Key_Escape, QString(QChar(27))}},
            {"ESCAPE", {Qt::Key_Escape, QString(QChar(27))}},
            {"BACKSPACE", {Qt::Key_Backspace, "\b"}},
            {"BS", {Qt::Key_Backspace, "\b"}},
            {"BKSP", {Qt::Key_Backspace, "\b"}},
            {"DEL", {Qt::Key_Delete, QString(QChar(127))}},
            {"DELETE", {Qt::Key_Delete, QString(QChar(127))}},
            {"INS", {Qt::Key_Insert, {}}},
            {"INSERT", {Qt::Key_Insert, {}}},
            {"HOME", {Qt::Key_Home, {}}},
            {"END", {Qt::Key_End, {}}},
            {"PGUP", {Qt::Key_PageUp, {}}},
            {"PGDN", {Qt::Key_PageDown, {}}},
            {"UP", {Qt::Key_Up, {}}},
            {"DOWN", {Qt::Key_Down, {}}},
            {"LEFT", {Qt::Key_Left, {}}},
            {"RIGHT", {Qt::Key_Right, {}}},
            {"BREAK", {Qt::Key_Pause, {}}},
            {"CAPSLOCK", {Qt::Key_CapsLock, {}}},
            {"NUMLOCK", {Qt::Key_NumLock, {}}},
            {"SCROLLLOCK", {Qt::Key_ScrollLock, {}}},
            {"PRTSC", {Qt::Key_Print, {}}},
            {"HELP", {Qt::Key_Help, {}}},
            {"ADD", {Qt::Key_Plus, "+"}},
            {"SUBTRACT", {Qt::Key_Minus, "-"}},
            {"MULTIPLY", {Qt::Key_Asterisk, "*"}},
            {"DIVIDE", {Qt::Key_Slash, "/"}},
        };
        // Relies on Qt numbering its function keys consecutively: n = 4 gives Key_F1 + 3, which is
        // Key_F4.
        for (int n = 1; n <= 16; ++n)
            k.insert(QStringLiteral("F%1").arg(n), {Qt::Key_F1 + n - 1, {}});
        return k;
    }();
    return keys;
}

KeyStroke characterStroke(QChar c)
{
    KeyStroke s;
    const QChar upper = c.toUpper();
    // Qt's codes for Latin-1 keys equal the capital's character code: 'a' gives key 0x41 with the
    // text "a". A capital outside that range, as for 'ÿ' (U+0178), gives Key_unknown, and only the
    // text identifies the character.
    s.key = upper.unicode() < 0x100 ? upper.unicode() : int(Qt::Key_unknown);
    s.text = QString(c);
    return s;
}

// Modifiers change the stroke as a keyboard would: Shift types capitals and
// turns Tab into Backtab; with Ctrl or Alt nothing is typed.
KeyStroke withModifiers(KeyStroke s, Qt::KeyboardModifiers mods)
{
    s.modifiers = mods;
    if (mods & Qt::ShiftModifier) {
        if (s.key == Qt::Key_Tab)
            s.key = Qt::Key_Backtab;
        s.text = s.text.toUpper();
    }
    if (mods & (Qt::ControlModifier | Qt::AltModifier))
        s.text.clear();
    return s;
}

// Good for one parse, since the position never goes back. It holds a view, so the caller's text
// must outlive it.
class Parser
{
public:
    explicit Parser(QStringView keys) : m_keys(keys) {}

    QList<KeyStroke> parse()
    {
        QList<KeyStroke> out;
        parseUntil(out, false);
        return out;
    }

private:
    // Reads keys up to the end, or up to the ')' that closes a group.
    void parseUntil(QList<KeyStroke>& out, bool inGroup, Qt::KeyboardModifiers outer = {})
    {
        // Modifiers read since the last key or group; those in `outer` come from the enclosing
        // groups and hold until the closing parenthesis.
        Qt::KeyboardModifiers pending;
        while (m_pos < m_keys.size()) {
            const QChar c = m_keys[m_pos++];
            if (c == u'+' || c == u'^' || c == u'%') {
                pending |= c == u'+'   ? Qt::ShiftModifier
                           : c == u'^' ? Qt::ControlModifier
                                       : Qt::AltModifier;
                continue;
            }
            // Pending modifiers are taken and cleared here, so they do not leak past the next key
            // or group. In "+(a^b)c", the group receives Shift as its outer modifier, a gets
            // Shift, b gets Shift and Ctrl, and c gets none.
            const Qt::KeyboardModifiers mods = outer | pending;
            pending = {};
            if (c == u'(') {
                // The nested call advances the same position, so reading resumes just after the
                // group's ')'.
                parseUntil(out, true, mods);
                continue;
            }
            if (c == u')') {
                if (!inGroup)
                    throw invalidKeys(m_keys);
                return;
            }
            if (c == u'}')
                throw invalidKeys(m_keys);
            if (c == u'{') {
                braced(out, mods);
                continue;
            }
            if (c == u'~') {
                const NamedKey enter = namedKeys().value("ENTER");
                out.append(withModifiers(KeyStroke{enter.key, {}, enter.text}, mods));
                continue;
            }
            out.append(withModifiers(characterStroke(c), mods));
        }
        // The text ran out with a group still open, as in "(ab", or with a modifier that has no
        // key, as in "ab+".
        if (inGroup || pending)
            throw invalidKeys(m_keys);
    }

    // After '{': NAME, NAME count, or one character (including '}').
    void braced(QList<KeyStroke>& out, Qt::KeyboardModifiers mods)
    {
        // "{}}" is the closing brace itself.
        qsizetype close = m_keys.indexOf(u'}', m_pos + 1);
        // The search skips the first character after '{', so "{}}" finds its second brace, while
        // "{}" finds none and is rejected. What lies between the braces is therefore at least one
        // character long.
        if (close < 0)
            throw invalidKeys(m_keys);
        const QString inside = m_keys.mid(m_pos, close - m_pos).toString();
        m_pos = close + 1;

        QString name = inside;
        int count = 1;
        // The last blank separates the count: "{TAB 3}" gives the name "TAB" and count 3. A blank
        // in first place is the key itself, so "{ }" is one space and "{  3}" is three. A count of
        // 0 is accepted and adds nothing.
        if (const qsizetype blank = inside.lastIndexOf(u' '); blank > 0) {
            bool ok = false;
            count = inside.mid(blank + 1).toInt(&ok);
            if (!ok || count < 0)
                throw invalidKeys(m_keys);
            name = inside.left(blank);
        }
        KeyStroke stroke;
        // Single characters come first and keep their case, which lets "{+}" or "{~}" stand for
        // the character itself. Longer names match in either case.
        if (name.size() == 1)
            stroke = characterStroke(name[0]);
        else if (auto it = namedKeys().constFind(name.toUpper()); it != namedKeys().cend())
            stroke = KeyStroke{it->key, {}, it->text};
        else
            throw invalidKeys(m_keys);
        // The modifiers apply to every repetition: "+{TAB 2}" gives two Backtabs.
        for (int i = 0; i < count; ++i)
            out.append(withModifiers(stroke, mods));
    }

    QStringView m_keys;
    qsizetype m_pos = 0;
};

// Delivers a batch of strokes once the event loop reaches it.
class KeyBatchEvent : public QEvent
{
public:
    static QEvent::Type eventType()
    {
        // Registered once per run, so the poster and the dispatcher compare the same number.
        static const int type = QEvent::registerEventType();
        return QEvent::Type(type);
    }
    explicit KeyBatchEvent(QList<KeyStroke> strokes)
        : QEvent(eventType()), strokes(std::move(strokes))
    {
    }
    QList<KeyStroke> strokes;
};

class KeyDispatcher : public QObject
{
public:
    using QObject::QObject;

    bool event(QEvent* e) override
    {
        if (e->type() != KeyBatchEvent::eventType())
            return QObject::event(e);
        for (const KeyStroke& s : static_cast<KeyBatchEvent*>(e)->strokes) {
            // Looked up anew for each stroke, because the previous one may have moved the focus or
            // closed a window.
            QWidget* target = QApplication::focusWidget();
            if (!target)
                target = QApplication::activeWindow();
            if (!target)
                continue; // no window of ours has the keyboard
            // Handling the press may destroy the widget, for instance by closing its dialog. The
            // guarded pointer then becomes null, and the release is skipped instead of being sent
            // to a dead object.
            QPointer<QWidget> alive(target);
            QKeyEvent press(QEvent::KeyPress, s.key, s.modifiers, s.text);
            QCoreApplication::sendEvent(target, &press);
            if (!alive)
                continue;
            // Goes to the widget that got the press, even if the focus has moved since.
            QKeyEvent release(QEvent::KeyRelease, s.key, s.modifiers, s.text);
            QCoreApplication::sendEvent(target, &release);
        }
        return true;
    }
};

KeyDispatcher* dispatcher()
{
    // The dispatcher is a child of the application and dies with it. The guarded pointer notices
    // that, so a later application object gets a new dispatcher.
    static QPointer<KeyDispatcher> d;
    if (!d)
        d = new KeyDispatcher(QCoreApplication::instance());
    return d;
}

} // namespace

QList<KeyStroke> parseKeySequence(QStringView keys)
{
    return Parser(keys).parse();
}

void postKeySequence(const QList<KeyStroke>& strokes)
{
    // Without an application object there is no event queue to post to and no parent for the
    // dispatcher.
    if (strokes.isEmpty() || !QCoreApplication::instance())
        return;
    // The event queue takes ownership of the event, so it must be allocated with new.
    QCoreApplication::postEvent(dispatcher(), new KeyBatchEvent(strokes));
}
