/*
 * Filters key events and turns the ones it claims into a menu trigger or a view-model command. A
 * key is tested first as a Ctrl digit, then offered to AppModel::handlesKey. The same test runs
 * for ShortcutOverride and for KeyPress, but only the KeyPress acts. Events it does not claim
 * travel on to their usual receiver.
 */
#include "KeyMonitor.h"

#include "shell/AppModel.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextEdit>

namespace {
// X keycodes of the digit row's keys 1 to 9 (evdev codes plus 8), used by xcb and by Wayland.
constexpr quint32 digitRowFirstScanCode = 10;
constexpr quint32 digitRowLastScanCode = 18;

bool usesXKeycodes()
{
    const QString platform = QGuiApplication::platformName();
    return platform == QLatin1String("xcb") || platform.startsWith(QLatin1String("wayland"));
}

KeyDown keyDownOf(const QKeyEvent &event)
{
    return { event.key(), event.text(), event.modifiers(),
        KeyMonitor::isFieldFocused(QApplication::focusWidget()) };
}
} // namespace

KeyMonitor::KeyMonitor(
    AppModel &model, std::function<bool(const QString &)> triggerShortcut, QObject *parent)
    : QObject(parent)
    , m_model(model)
    , m_triggerShortcut(std::move(triggerShortcut))
{
}

std::optional<int> KeyMonitor::digitPosition(int key, quint32 nativeScanCode, bool xKeycodes)
{
    // A non-zero scan code settles the answer alone: 11 gives 11 - 10 + 1 = 2, and 19 gives none
    // even if the key itself reads as a digit.
    if (nativeScanCode != 0 && xKeycodes) {
        if (nativeScanCode >= digitRowFirstScanCode && nativeScanCode <= digitRowLastScanCode)
            return static_cast<int>(nativeScanCode - digitRowFirstScanCode + 1);
        return std::nullopt;
    }
    if (key >= Qt::Key_1 && key <= Qt::Key_9)
        return key - Qt::Key_0;
    return std::nullopt;
}

std::optional<QString> KeyMonitor::digitShortcut(const QKeyEvent &event)
{
    const Qt::KeyboardModifiers modifiers = event.modifiers();
    const bool withShift = modifiers == (Qt::ControlModifier | Qt::ShiftModifier);
    // The comparison is exact, so a further modifier such as Alt, or the keypad flag, rules the
    // key out.
    if (modifiers != Qt::ControlModifier && !withShift)
        return std::nullopt;
    const std::optional<int> digit
        = digitPosition(event.key(), event.nativeScanCode(), usesXKeycodes());
    if (!digit)
        return std::nullopt;
    return (withShift ? QStringLiteral("Ctrl+Shift+") : QStringLiteral("Ctrl+"))
        + QString::number(*digit);
}

bool KeyMonitor::isFieldFocused(const QWidget *focus)
{
    // qobject_cast turns null into null, so the answer is false when no widget has the focus.
    return qobject_cast<const QLineEdit *>(focus) || qobject_cast<const QTextEdit *>(focus)
        || qobject_cast<const QPlainTextEdit *>(focus)
        || qobject_cast<const QAbstractSpinBox *>(focus);
}

bool KeyMonitor::eventFilter(QObject *watched, QEvent *event)
{
    const QEvent::Type type = event->type();
    if (type != QEvent::ShortcutOverride && type != QEvent::KeyPress)
        return QObject::eventFilter(watched, event);
    if (QApplication::activeModalWidget())
        return false;
    const auto &key = static_cast<const QKeyEvent &>(*event);
    const std::optional<QString> digit = digitShortcut(key);
    const bool handles = digit || m_model.handlesKey(keyDownOf(key));
    if (!handles)
        return false;
    event->accept();
    // Accepting the override makes Qt send the key on as a KeyPress; acting here too would run the
    // command twice.
    if (type == QEvent::ShortcutOverride)
        return true;
    // The digit wins over the view model, and the event counts as handled whatever the callback
    // returns.
    if (digit)
        m_triggerShortcut(*digit);
    else
        m_model.handleKeyDown(keyDownOf(key));
    return true;
}
