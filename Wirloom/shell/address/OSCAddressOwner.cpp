/*
 * Applies the owner's rules to what leaves an address field: typed text is normalised and checked
 * before it is committed, while a picked parameter is passed on without either step.
 */
#include "OSCAddressOwner.h"

QString OSCAddressOwner::normalized(const QString &text)
{
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty() || trimmed.startsWith(u'/'))
        return trimmed;
    // "tempo" becomes "/tempo".
    return u'/' + trimmed;
}

std::optional<QString> OSCAddressOwner::committedAddress(const QString &text, bool allowEmpty)
{
    const QString address = normalized(text);
    if (address.isEmpty() && !allowEmpty)
        return std::nullopt;
    return address;
}

// The callbacks run from copies: an owner may replace them, or the whole owner, from inside.
void OSCAddressOwner::commit(const QString &text) const
{
    const auto address = committedAddress(text, allowEmpty);
    // Nothing happens when the text is to revert or no callback is set.
    if (const auto callback = onCommitAddress; address && callback)
        callback(*address);
}

void OSCAddressOwner::pick(const QString &server, const OSCQueryParameter &parameter) const
{
    if (const auto callback = onSelectParameter) {
        callback(server, parameter);
    } else if (const auto fallback = onCommitAddress) {
        // Copied because the callback may destroy what the parameter refers to.
        const QString path = parameter.path;
        fallback(path);
    }
}
