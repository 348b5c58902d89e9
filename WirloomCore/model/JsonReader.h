/*
 * Turns JSON into C++ values whose type is chosen at compile time. Both value and required go
 * through optional, which looks the key up and hands what it finds to decode; decode selects a
 * conversion from the type, and lists, maps and nested records come back to it for their parts.
 * Reads made after a failure still return something, a fallback or an empty value, so callers can
 * run straight through without testing each field. Such results mean nothing until finish, called
 * last, has found no error.
 */
#pragma once

#include "LocalizedError.h"
#include "Vocabulary.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QMap>
#include <QUuid>
#include <cmath>
#include <limits>
#include <memory>
#include <optional>
#include <type_traits>

// Reads the fields of one JSON object. The first error wins: it is kept with the path of the
// offending key ("routes[2].source.kind"), and every later read returns nothing. Records read
// their nested records through child readers that share that error, so a fault anywhere fails
// the whole value.
//
// A record type R takes part by providing `static R read(JsonReader &reader)`.
class JsonReader {
public:
    explicit JsonReader(const QJsonValue &json);

    // The state is shared, so this also turns true when a child reader, or the parent of this one,
    // has failed.
    bool failed() const { return m_state->error.has_value(); }
    const std::optional<LocalizedError> &error() const { return m_state->error; }

    template <typename T> Result<T> finish(T value) const
    {
        // The error takes the place of the value, which may be partly made of fallbacks.
        if (m_state->error)
            return *m_state->error;
        return value;
    }

    bool contains(const QString &key) const;

    // Absent or null gives none; a present value of the wrong type fails.
    template <typename T> std::optional<T> optional(const QString &key)
    {
        const QJsonValue json = member(key);
        // Testing failed() first stops further decoding after an error, even for keys that are
        // present and valid.
        if (failed() || json.isUndefined() || json.isNull())
            return std::nullopt;
        return decode<T>(json, childPath(key));
    }

    // Lenient: absent or null gives `fallback`.
    template <typename T> T value(const QString &key, T fallback)
    {
        // A present value of the wrong type yields the fallback as well, but the error stays
        // recorded and finish will report it.
        auto read = optional<T>(key);
        return read ? std::move(*read) : std::move(fallback);
    }

    // Strict: absent or null fails.
    template <typename T> T required(const QString &key)
    {
        // optional treats a missing key as no fault, so the error has to be recorded here before
        // calling it.
        if (!failed() && (member(key).isUndefined() || member(key).isNull()))
            failAt(childPath(key), QStringLiteral("clé manquante"), QStringLiteral("missing key"));
        auto read = optional<T>(key);
        // The empty T only lets the caller carry on after a failure; T must therefore be
        // default-constructible.
        return read ? std::move(*read) : T {};
    }

    // Marks the reading failed at `key`, for checks the reader cannot make itself.
    void fail(const QString &key, const QString &french, const QString &english);

private:
    // Held through a shared_ptr so that a whole tree of readers sees one error.
    struct State {
        std::optional<LocalizedError> error;
    };

    // Builds a child reader that reports into an existing state, under the full path from the
    // root.
    JsonReader(std::shared_ptr<State> state, QString path, const QJsonValue &json);

    QJsonValue member(const QString &key) const;
    QString childPath(const QString &key) const;
    void failAt(const QString &path, const QString &frenchReason, const QString &englishReason);
    std::nullopt_t wrongType(const QString &path, const QString &french, const QString &english);

    std::optional<qint64> integer(
        const QJsonValue &json, const QString &path, qint64 min, qint64 max);
    std::optional<double> finiteNumber(const QJsonValue &json, const QString &path);
    std::optional<QUuid> uuid(const QJsonValue &json, const QString &path);

    template <typename T> struct IsList : std::false_type {
    };
    template <typename T> struct IsList<QList<T>> : std::true_type {
    };
    template <typename T> struct IsMap : std::false_type {
    };
    template <typename K, typename V> struct IsMap<QMap<K, V>> : std::true_type {
    };

    // Takes a value already known to be there: null gets no special treatment here, unlike in
    // optional.
    template <typename T> std::optional<T> decode(const QJsonValue &json, const QString &path)
    {
        // bool has to come before the integral branch, since std::is_integral_v is true for it as
        // well.
        if constexpr (std::is_same_v<T, bool>) {
            if (!json.isBool())
                return wrongType(path, QStringLiteral("booléen"), QStringLiteral("a boolean"));
            return json.toBool();
        } else if constexpr (std::is_same_v<T, QString>) {
            if (!json.isString())
                return wrongType(path, QStringLiteral("texte"), QStringLiteral("a text"));
            return json.toString();
        } else if constexpr (std::is_same_v<T, double>) {
            return finiteNumber(json, path);
        } else if constexpr (std::is_integral_v<T>) {
            // The limits of T are the accepted range, so the cast below cannot wrap: for quint16,
            // 65535 is read and 65536 fails.
            const auto read
                = integer(json, path, std::numeric_limits<T>::min(), std::numeric_limits<T>::max());
            return read ? std::optional<T>(static_cast<T>(*read)) : std::nullopt;
        } else if constexpr (std::is_same_v<T, QUuid>) {
            return uuid(json, path);
        } else if constexpr (IsVocabulary<T>) {
            return vocabulary<T>(json, path);
        } else if constexpr (IsList<T>::value) {
            return list<typename T::value_type>(json, path);
        } else if constexpr (IsMap<T>::value) {
            return map<typename T::key_type, typename T::mapped_type>(json, path);
        } else {
            // A value that is not an object fails in the child's constructor. T::read runs all the
            // same, so it must cope with fallbacks and empty values; its record is then dropped.
            JsonReader child(m_state, path, json);
            T record = T::read(child);
            return failed() ? std::nullopt : std::optional<T>(std::move(record));
        }
    }

    template <typename T> std::optional<T> vocabulary(const QJsonValue &json, const QString &path)
    {
        if (const auto read = vocabularyFromJson<T>(json))
            return read;
        // 17 significant digits tell any two doubles apart, so 0.1 is shown as
        // 0.10000000000000001.
        const QString shown
            = json.isString() ? json.toString() : QString::number(json.toDouble(), 'g', 17);
        failAt(path, QStringLiteral("valeur inconnue « %1 »").arg(shown),
            QStringLiteral("unknown value \"%1\"").arg(shown));
        return std::nullopt;
    }

    template <typename T> std::optional<QList<T>> list(const QJsonValue &json, const QString &path)
    {
        if (!json.isArray())
            return wrongType(path, QStringLiteral("tableau"), QStringLiteral("an array"));
        const QJsonArray array = json.toArray();
        QList<T> result;
        result.reserve(array.size());
        for (qsizetype i = 0; i < array.size(); ++i) {
            // The index goes into the path, so the third element of "routes" is "routes[2]". One
            // bad element fails the whole list.
            auto element = decode<T>(array.at(i), path + QStringLiteral("[%1]").arg(i));
            if (!element)
                return std::nullopt;
            result.append(std::move(*element));
        }
        return result;
    }

    // Text keys are a JSON object; identifier keys an array alternating key and value.
    template <typename K, typename V>
    std::optional<QMap<K, V>> map(const QJsonValue &json, const QString &path)
    {
        QMap<K, V> result;
        if constexpr (std::is_same_v<K, QString>) {
            if (!json.isObject())
                return wrongType(path, QStringLiteral("objet"), QStringLiteral("an object"));
            const QJsonObject object = json.toObject();
            for (auto it = object.begin(); it != object.end(); ++it) {
                // Text keys extend the path with a dot, like the members of a record.
                auto element = decode<V>(it.value(), childPathOf(path, it.key()));
                if (!element)
                    return std::nullopt;
                result.insert(it.key(), std::move(*element));
            }
        } else {
            static_assert(std::is_same_v<K, QUuid>, "maps are keyed by text or identifiers");
            // An empty array passes and gives an empty map; an odd count would leave a key without
            // its value.
            if (!json.isArray() || json.toArray().size() % 2 != 0)
                return wrongType(path, QStringLiteral("tableau de paires clé, valeur"),
                    QStringLiteral("an array of key, value pairs"));
            const QJsonArray array = json.toArray();
            // Keys sit at even indices, each value right after its key. With four elements the
            // pairs are 0, 1 and 2, 3, and a fault in the second value is reported at "[3]".
            for (qsizetype i = 0; i < array.size(); i += 2) {
                const auto key = uuid(array.at(i), path + QStringLiteral("[%1]").arg(i));
                if (!key)
                    return std::nullopt;
                auto element = decode<V>(array.at(i + 1), path + QStringLiteral("[%1]").arg(i + 1));
                if (!element)
                    return std::nullopt;
                // A repeated identifier replaces the earlier entry, so the last pair wins.
                result.insert(*key, std::move(*element));
            }
        }
        return result;
    }

    // Static because map joins keys to the path of the value being decoded, not to m_path.
    static QString childPathOf(const QString &path, const QString &key);

    std::shared_ptr<State> m_state;
    // Empty for the root reader, whose keys then stand alone in messages.
    QString m_path;
    QJsonObject m_object;
};
