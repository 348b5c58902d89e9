#pragma once

#include <QWidget>
#include <functional>

class QAbstractButton;
class QLabel;
class QVBoxLayout;

// The user guide: six sections listed on the left, the chosen one's text on the right as one
// titled box of bullet items. It always opens on Quick Start and remembers nothing.
class HelpManualSheet : public QWidget {
    Q_OBJECT
public:
    enum class Section {
        quickStart,
        oscQueryAndLearn,
        multiDeviceMIDI,
        setlistAndPresets,
        osculatorMigration,
        oscAndMCP
    };
    struct Item {
        QString heading;
        QString body;
    };
    struct Box {
        QString title;
        QList<Item> items;
    };
    static QList<Section> sections();
    static QString title(Section section);
    // In the interface language of the moment.
    static Box content(Section section);

    HelpManualSheet(std::function<void()> close, std::function<void()> openShortcuts,
        QWidget *parent = nullptr);

    Section selectedSection() const { return m_selected; }
    void select(Section section);
    QAbstractButton *sectionButton(Section section) const;

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    QWidget *makeHeader();
    QWidget *makeBody();
    QWidget *makeFooter(std::function<void()> openShortcuts);
    void showContent();

    std::function<void()> m_close;
    Section m_selected = Section::quickStart;
    QList<QAbstractButton *> m_sectionButtons;
    QVBoxLayout *m_content = nullptr;
    QWidget *m_box = nullptr;
};
