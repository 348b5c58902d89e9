/*
 * Picks the tints of a route's ends: input by source kind, output by whether the target's index is
 * 1.
 */
#include "RouteTint.h"

#include "views/kit/Theme.h"

namespace RouteTint {
QColor input(SourceKind kind)
{
    if (isMIDI(kind))
        return Theme::tcp();
    return kind == SourceKind::osc ? Theme::osc() : Theme::alive();
}

QColor output(const std::optional<OSCTarget> &target)
{
    return target && target->index == 1 ? Theme::osc() : Theme::accent();
}
} // namespace RouteTint
