#pragma once

#include <QByteArray>
#include <QJsonObject>
#include <QString>
#include <optional>

// The members of an API request: the JSON object of its body, read by the type each endpoint
// expects. A body that is empty, not JSON or not an object has no members, and a member of
// another type counts as absent. Texts are returned exactly as sent.
class APIRequestMembers {
public:
    static APIRequestMembers parse(const QByteArray &body);

    // A JSON string; a number is not text.
    std::optional<QString> text(const QString &name) const;
    // A finite JSON number, or true and false as 1 and 0.
    std::optional<double> number(const QString &name) const;
    // A finite JSON number with its fraction dropped, held within the range of an int.
    std::optional<int> integer(const QString &name) const;
    // true and false, or the numbers 1 and 0.
    std::optional<bool> boolean(const QString &name) const;

private:
    QJsonObject m_object;
};
