#pragma once

#include "model/ConnectionRoute.h"

#include <QList>
#include <QUuid>
#include <QWidget>
#include <functional>
#include <optional>

class AppModel;
class CommitField;
class CurvePreviewBox;
class DestinationCard;
class FieldRow;
class OSCAddressField;
class QCheckBox;
class QComboBox;
class QLabel;
class QScrollArea;
class QStackedLayout;
class QVBoxLayout;
class RouteLiveGeneratedValueMeterView;
class RouteOutputSmoothingControlView;
class SectionHeader;
class TextButton;

// The "Route Details" pane: the inspected route taken apart (its source, name and #tags, live
// value, smoothing, send rate, soft takeover, response curve and one card per destination), or a
// hint without a route. The form is built once for a route id and shows later values of that
// route in place, so that a field being typed in keeps its text and focus; another route gets a
// new form. Every edit is a mutation applied to the route with the form's id as the document holds
// it at that moment: a form never writes a copy it kept, and a route that is gone takes no write.
class RouteInspectorPane : public QWidget {
    Q_OBJECT
public:
    using RouteMutation = std::function<void(ConnectionRoute &)>;
    using RouteWrite = std::function<void(const RouteMutation &)>;

    explicit RouteInspectorPane(AppModel &model, QWidget *parent = nullptr);

    // The route the form is built for; none while the hint shows.
    std::optional<QUuid> routeID() const { return m_routeID; }
    // Applies the mutation to the route the form is built for, as the document holds it now: one
    // undo step when it changes the route; nothing when it does not or the route is gone.
    void updateInspected(const RouteMutation &mutation);

    QLabel *placeholder() const { return m_placeholder; }
    QWidget *form() const { return m_form; }
    TextButton *learnButton() const { return m_learn; }
    QComboBox *kindPicker() const { return m_kind; }
    QWidget *moduleSection() const { return m_moduleSection; }
    CommitField *nameField() const { return m_name; }
    CommitField *channelField() const { return m_channel; }
    CommitField *numberField() const { return m_number; }
    OSCAddressField *sourceAddressField() const { return m_sourceAddress; }
    RouteOutputSmoothingControlView *smoothing() const { return m_smoothing; }
    CurvePreviewBox *curve() const { return m_curve; }
    const QList<DestinationCard *> &cards() const { return m_cards; }
    TextButton *fanOutButton() const { return m_fanOut; }
    TextButton *deleteButton() const { return m_delete; }

private:
    enum class SourceGroup { none, midi, oscPath, module };

    void refresh();
    void showInspectedRoute();
    RouteWrite formWriter();
    void updateRoute(const QUuid &routeID, const RouteMutation &mutation);
    void clearForm();
    void buildForm(const ConnectionRoute &route);
    QWidget *buildSourceHeader();
    void addRow(const QString &label, QWidget *content);
    QWidget *buildMIDIGroup();
    QWidget *buildOSCPathGroup();
    QWidget *buildButtons();
    QWidget *divider();
    void showRoute(const ConnectionRoute &route);
    void showSourceGroup(const ConnectionRoute &route);
    void forgetSourceGroup();
    void showDevices(const ConnectionRoute &route);
    void showCards(const ConnectionRoute &route);
    void showLearn();

    AppModel &m_model;
    QStackedLayout *m_stack;
    QLabel *m_placeholder;
    QScrollArea *m_scroll;
    std::optional<QUuid> m_routeID;
    SourceKind m_moduleKind = SourceKind::midiCC;
    SourceGroup m_group = SourceGroup::none;
    bool m_refreshing = false;
    bool m_refreshAgain = false;

    QWidget *m_form = nullptr;
    QVBoxLayout *m_layout = nullptr;
    TextButton *m_learn = nullptr;
    QComboBox *m_kind = nullptr;
    QVBoxLayout *m_sourceLayout = nullptr;
    QWidget *m_sourceGroup = nullptr;
    QWidget *m_moduleSection = nullptr;
    QComboBox *m_device = nullptr;
    CommitField *m_channel = nullptr;
    CommitField *m_number = nullptr;
    OSCAddressField *m_sourceAddress = nullptr;
    CommitField *m_name = nullptr;
    RouteLiveGeneratedValueMeterView *m_meter = nullptr;
    RouteOutputSmoothingControlView *m_smoothing = nullptr;
    QComboBox *m_rate = nullptr;
    QCheckBox *m_softTakeover = nullptr;
    CurvePreviewBox *m_curve = nullptr;
    SectionHeader *m_targetsHeader = nullptr;
    TextButton *m_fanOut = nullptr;
    QVBoxLayout *m_cardsLayout = nullptr;
    QList<DestinationCard *> m_cards;
    TextButton *m_delete = nullptr;
};
