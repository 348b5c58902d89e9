#pragma once

#include <QList>
#include <algorithm>
#include <utility>
#include <vector>

// A stable merge sort that stays safe under any comparator, even one that is not a strict weak
// ordering (std::stable_sort's behaviour is undefined then): each merge step only asks which of
// two heads goes first, so every element is moved exactly once per pass and the sort always ends.
// Equal or incomparable elements keep their order: the right head goes first only when it is
// strictly before the left one.
template <typename T, typename Before> void stableMergeSort(QList<T> &items, Before before)
{
    const qsizetype count = items.size();
    std::vector<T> source(
        std::make_move_iterator(items.begin()), std::make_move_iterator(items.end()));
    std::vector<T> target;
    target.reserve(std::size_t(count));
    for (qsizetype width = 1; width < count; width *= 2) {
        target.clear();
        for (qsizetype low = 0; low < count; low += 2 * width) {
            const qsizetype middle = std::min(low + width, count);
            const qsizetype high = std::min(low + 2 * width, count);
            qsizetype left = low;
            qsizetype right = middle;
            while (left < middle && right < high) {
                if (before(source[std::size_t(right)], source[std::size_t(left)]))
                    target.push_back(std::move(source[std::size_t(right++)]));
                else
                    target.push_back(std::move(source[std::size_t(left++)]));
            }
            while (left < middle)
                target.push_back(std::move(source[std::size_t(left++)]));
            while (right < high)
                target.push_back(std::move(source[std::size_t(right++)]));
        }
        source.swap(target);
    }
    items
        = QList<T>(std::make_move_iterator(source.begin()), std::make_move_iterator(source.end()));
}
