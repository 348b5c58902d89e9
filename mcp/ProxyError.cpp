/*
 * Turns a failure into the text the assistant reads; only an unreachable base URL gets wording
 * added.
 */
#include "ProxyError.h"

QString ProxyError::description() const
{
    switch (kind) {
    case Kind::Unreachable:
        return QStringLiteral("Wirloom is not reachable at ") + detail
            + QStringLiteral(" \u2014 launch Wirloom and retry.");
    case Kind::BadArguments:
        return detail;
    }
    return detail;
}
