#pragma once

#include "Localization.h"

#include <QJsonValue>
#include <QList>
#include <QString>
#include <cmath>
#include <concepts>
#include <optional>
#include <span>

// One row of a closed vocabulary: the case, its persisted raw value and its two display labels.
// A label written the same in both languages repeats the text.
template <typename E> struct VocabularyEntry {
    E value;
    const char *raw;
    const char *french;
    const char *english;
};

// Specialised next to each vocabulary's enum; `entries()` is its one table, in `allCases` order.
template <typename E> struct Vocabulary;

// True for a vocabulary whose raw values are integers (written to JSON as numbers).
template <typename E> inline constexpr bool hasIntegerRawValue = false;

template <typename E>
concept IsVocabulary = requires
{
    {
        Vocabulary<E>::entries()
        } -> std::convertible_to<std::span<const VocabularyEntry<E>>>;
};

namespace VocabularyDetail {
template <IsVocabulary E> const VocabularyEntry<E> &entry(E value)
{
    const auto table = Vocabulary<E>::entries();
    for (const auto &row : table) {
        if (row.value == value)
            return row;
    }
    return table.front();
}
} // namespace VocabularyDetail

template <IsVocabulary E> QList<E> allCases()
{
    QList<E> cases;
    for (const auto &row : Vocabulary<E>::entries())
        cases.append(row.value);
    return cases;
}

template <IsVocabulary E> QString rawValue(E value)
{
    return QString::fromUtf8(VocabularyDetail::entry(value).raw);
}

// Exact match only: case-sensitive, no trimming.
template <IsVocabulary E> std::optional<E> fromRawValue(const QString &raw)
{
    for (const auto &row : Vocabulary<E>::entries()) {
        if (raw == QString::fromUtf8(row.raw))
            return row.value;
    }
    return std::nullopt;
}

// Chosen in the current interface language at each call.
template <IsVocabulary E> QString label(E value)
{
    const auto &row = VocabularyDetail::entry(value);
    return L(QString::fromUtf8(row.french), QString::fromUtf8(row.english));
}

template <IsVocabulary E> QJsonValue vocabularyToJson(E value)
{
    if constexpr (hasIntegerRawValue<E>)
        return rawValue(value).toInt();
    else
        return rawValue(value);
}

// Only a JSON value of the vocabulary's type holding one of its raw values decodes.
template <IsVocabulary E> std::optional<E> vocabularyFromJson(const QJsonValue &json)
{
    if constexpr (hasIntegerRawValue<E>) {
        // Raw values are small; anything fractional or huge (or not finite) is not one of them.
        const double number = json.toDouble(0.5);
        if (!json.isDouble() || !(std::abs(number) < 1e9) || std::trunc(number) != number)
            return std::nullopt;
        return fromRawValue<E>(QString::number(static_cast<qint64>(number)));
    } else {
        if (!json.isString())
            return std::nullopt;
        return fromRawValue<E>(json.toString());
    }
}

// A further text of each case (a subtitle, say), kept beside the main table in the same order.
template <typename E> struct VocabularyText {
    E value;
    const char *french;
    const char *english;
};

template <typename E> QString localizedText(std::span<const VocabularyText<E>> table, E value)
{
    for (const auto &row : table) {
        if (row.value == value)
            return L(QString::fromUtf8(row.french), QString::fromUtf8(row.english));
    }
    return {};
}
