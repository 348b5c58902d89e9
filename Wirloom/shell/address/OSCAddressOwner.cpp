#include "OSCAddressOwner.h"

QString OSCAddressOwner::normalized(const QString &text)
{
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty() || trimmed.startsWith(u'/'))
        return trimmed;
    return u'/' + trimmed;
}

std::optional<QString> OSCAddressOwner::committedAddress(const QString &text, bool allowEmpty)
{
    const QString address = normalized(text);
    if (address.isEmpty() && !allowEmpty)
        return std::nullopt;
    return address;
}

void OSCAddressOwner::commit(const QString &text) const
{
    if (const auto address = committedAddress(text, allowEmpty); address && onCommitAddress)
        onCommitAddress(*address);
}

void OSCAddressOwner::pick(const QString &server, const OSCQueryParameter &parameter) const
{
    if (onSelectParameter)
        onSelectParameter(server, parameter);
    else if (onCommitAddress)
        onCommitAddress(parameter.path);
}
