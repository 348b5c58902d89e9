#pragma once

#include "model/Localization.h"

#include <QCoreApplication>
#include <QSettings>
#include <QUuid>

// Runs a test in one interface language, with settings of its own so that the persisted choice
// never reaches another test process; everything is put back afterwards.
class LanguageScope {
public:
    explicit LanguageScope(AppLanguage language)
        : m_organization(QCoreApplication::organizationName())
    {
        QCoreApplication::setOrganizationName(
            QStringLiteral("WirloomTests-") + QUuid::createUuid().toString(QUuid::WithoutBraces));
        Localization::resetForTesting();
        Localization::setCurrent(language);
    }

    ~LanguageScope()
    {
        QSettings().clear();
        QSettings().sync();
        QCoreApplication::setOrganizationName(m_organization);
        Localization::resetForTesting();
    }

    LanguageScope(const LanguageScope &) = delete;
    LanguageScope &operator=(const LanguageScope &) = delete;

private:
    QString m_organization;
};
