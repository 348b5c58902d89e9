#pragma once

#include "model/Localization.h"

// Sets the interface language for one test and restores the previous choice afterwards.
class LanguageScope {
public:
    explicit LanguageScope(AppLanguage language)
        : m_previous(Localization::current())
    {
        Localization::setCurrent(language);
    }
    ~LanguageScope() { Localization::setCurrent(m_previous); }
    LanguageScope(const LanguageScope &) = delete;
    LanguageScope &operator=(const LanguageScope &) = delete;

private:
    AppLanguage m_previous;
};
