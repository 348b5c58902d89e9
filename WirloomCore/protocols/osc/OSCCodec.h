#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QString>
#include <optional>
#include <variant>

// The OSC 1.0 wire format. Stateless: every function may be called from any thread.
namespace OSCCodec {

// One OSC argument: a 32-bit integer, a 32-bit float, a text or a boolean.
struct Value {
    enum class Kind { int32, float32, string, boolean };
    using Payload = std::variant<qint32, float, QString, bool>;

    Payload payload;

    Value() = default;
    explicit Value(qint32 integer)
        : payload(integer)
    {
    }
    explicit Value(float number)
        : payload(number)
    {
    }
    explicit Value(QString text)
        : payload(std::move(text))
    {
    }
    explicit Value(const char *text)
        : payload(QString::fromUtf8(text))
    {
    }
    explicit Value(bool flag)
        : payload(flag)
    {
    }
    // A double would silently pick one of the other cases; say which one is meant.
    explicit Value(double) = delete;

    Kind kind() const { return static_cast<Kind>(payload.index()); }

    // The argument as a number; none for text that is not one and for non-finite numbers.
    std::optional<double> doubleValue() const;
    // The argument as a flag; none for text outside the known words.
    std::optional<bool> boolValue() const;
    // The argument as display text.
    QString stringValue() const;

    // Floats compare numerically: a NaN equals nothing, +0 equals -0.
    bool operator==(const Value &) const = default;
};

struct Message {
    QString address;
    QList<Value> arguments;

    // The address, then each argument's display text, separated by single blanks.
    QString summary() const;

    bool operator==(const Message &) const = default;
};

// Writes one message. Never fails.
QByteArray encode(const Message &message);

// Reads a message or a bundle (nested bundles flattened, in packet order). Never fails:
// malformed input yields fewer messages or arguments, never an error.
QList<Message> decode(QByteArrayView packet);

} // namespace OSCCodec
