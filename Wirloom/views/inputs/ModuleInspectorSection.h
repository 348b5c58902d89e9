#pragma once

#include "LayerCache.h"
#include "model/ConnectionRoute.h"
#include "model/InputSourcesConfiguration.h"
#include "shell/edits/ModuleRouteEdits.h"

#include <QColor>
#include <QComboBox>
#include <QList>
#include <QWidget>
#include <functional>

class AppModel;
class ElidedLabel;
class ConnectionController;
class QHBoxLayout;
class QLabel;
class QVBoxLayout;

// The inspector panel of one route of an input module (audio, beat detector, hand tracking),
// shared by the route inspector and the inputs sheet (`ModuleSections` makes the one of a route).
// It is built once for its route and shows whatever its holder hands it with `setRoute`; it changes
// the route only by handing a mutation to `onUpdateRoute`, which the holder applies to the route
// with that id as it is then (in the document or in a draft). Engine and module settings go through
// the view model.
//
// The panel follows the controller: live frames update its readouts in place (drawings paint on
// the shared 60 Hz clock), document writes its module settings, the language its texts. While it
// is hidden it does no work, and it catches up when shown again.
class ModuleInspectorSection : public QWidget {
    Q_OBJECT
public:
    using RouteUpdate = std::function<void(const RouteMutation &)>;

    const ConnectionRoute &route() const { return m_route; }
    QUuid routeID() const { return m_route.id; }
    void setRoute(const ConnectionRoute &route);

protected:
    // Row labels sit in a column `labelWidth` wide, or as wide as the widest label needs.
    ModuleInspectorSection(AppModel &model, const ConnectionRoute &route, RouteUpdate onUpdateRoute,
        int labelWidth, int bottomPadding, QWidget *parent);

    AppModel &model() { return m_model; }
    ConnectionController &controller();
    void updateRoute(const RouteMutation &mutation);

    QHBoxLayout *headerLayout() const { return m_headerLayout; }
    QVBoxLayout *rowsLayout() const { return m_rowsLayout; }
    // The header's chevron, the module's symbol when one is given, and the title label.
    ElidedLabel *addHeaderTitle(const QString &symbol = QString(), const QColor &tint = QColor());
    // A row: a label of the label column, then what the caller adds.
    QHBoxLayout *addRow(QLabel *label, int spacing = 10);
    QLabel *rowLabel(const QString &text = QString());
    // A row that leaves the label column empty.
    QHBoxLayout *addUnlabelledRow(int spacing = 10);
    // An empty place as wide as the label column.
    QWidget *columnSpacer();
    // A plain-text label in the interface's font.
    static QLabel *textLabel(const QFont &font, const QColor &colour);
    // A line cut with an ellipsis when its row is short of room; it keeps room for a few dots.
    static ElidedLabel *elidedLabel(
        const QFont &font, const QColor &colour, Qt::Alignment alignment);
    static void setTextColour(QLabel *label, const QColor &colour);
    static QComboBox *picker();
    // Shows an entry without reporting a choice.
    static void showChoice(QComboBox *picker, int index);
    // A picker of every case of a vocabulary, each entry holding its case.
    template <typename E> static void fillPicker(QComboBox *picker);
    // The entries' labels in the interface language.
    template <typename E> static void labelPicker(QComboBox *picker);
    template <typename E> static void showCase(QComboBox *picker, E value);
    template <typename E> static E caseAt(QComboBox *picker, int index);

    // Called once the derived section is built, and again as the state they show changes.
    virtual void showRoute() = 0;
    virtual void showDocument() = 0;
    virtual void showFrame() = 0;
    virtual void retranslate() = 0;
    void connectUpdates();

    void paintEvent(QPaintEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void showEverything();
    void fitLabelColumn();
    static void paintCard(QPainter &painter, QSize size, const QRect &header);

    AppModel &m_model;
    ConnectionRoute m_route;
    RouteUpdate m_onUpdateRoute;
    QWidget *m_header;
    QHBoxLayout *m_headerLayout;
    QVBoxLayout *m_rowsLayout;
    const int m_labelWidth;
    QList<QWidget *> m_labelColumn;
    LayerCache m_card;
};

template <typename E> void ModuleInspectorSection::fillPicker(QComboBox *picker)
{
    for (const E value : allCases<E>())
        picker->addItem(label(value), static_cast<int>(value));
}

template <typename E> void ModuleInspectorSection::labelPicker(QComboBox *picker)
{
    for (int index = 0; index < picker->count(); ++index)
        picker->setItemText(index, label(caseAt<E>(picker, index)));
}

template <typename E> void ModuleInspectorSection::showCase(QComboBox *picker, E value)
{
    showChoice(picker, picker->findData(static_cast<int>(value)));
}

template <typename E> E ModuleInspectorSection::caseAt(QComboBox *picker, int index)
{
    return static_cast<E>(picker->itemData(index).toInt());
}
