#pragma once

#include "shell/chrome/TriagePill.h"

#include <QList>
#include <QScrollArea>

class AppModel;
class BadgeButton;
class TriageLiveBadgeView;
class TriagePowerIconView;

// One pill of the triage bar: its power switch, its name (the filter), its count or live
// reading, the module's panel and a quick add, on a body that tells whether the module is on
// and whether the table is filtered on it.
class TriagePillView : public QWidget {
    Q_OBJECT
public:
    TriagePillView(AppModel &model, const TriagePill &pill, QWidget *parent = nullptr);

    void present(const TriagePill &pill);
    const TriagePill &pill() const { return m_pill; }
    TriagePowerIconView *power() const { return m_power; }
    BadgeButton *name() const { return m_name; }
    TriageLiveBadgeView *badge() const { return m_badge; }
    BadgeButton *panel() const { return m_panel; }
    BadgeButton *quickAdd() const { return m_quickAdd; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString title() const;
    QColor fill() const;
    void toggleModule(bool on);
    void selectFilter();

    AppModel &m_model;
    TriagePill m_pill;
    TriagePowerIconView *m_power;
    BadgeButton *m_name;
    TriageLiveBadgeView *m_badge;
    BadgeButton *m_panel = nullptr;
    BadgeButton *m_quickAdd;
};

// The third bar: the TRIAGE button and one pill per input module, in a strip that scrolls
// sideways without scroll bars. The pills are built once and updated in place.
class ModularTriageBar : public QScrollArea {
    Q_OBJECT
public:
    explicit ModularTriageBar(AppModel &model, QWidget *parent = nullptr);

    BadgeButton *triageButton() const { return m_triage; }
    const QList<TriagePillView *> &pills() const { return m_pills; }

private:
    void showState();

    AppModel &m_model;
    BadgeButton *m_triage;
    QList<TriagePillView *> m_pills;
};
