#pragma once

#include "SheetView.h"
#include "protocols/osc/OSCCodec.h"

class AppModel;
class Chip;
class QLabel;

// The reference card for driving the running system from outside: the live ports, twelve
// incoming OSC commands that can be copied or fired once (through the controller's own control
// ingress; nothing goes over the network), and the MCP server with a ready client configuration.
class OSCGuideSheet : public SheetView {
    Q_OBJECT
public:
    struct Example {
        QString address;
        QString argumentExample;
        QString description;
        QList<OSCCodec::Value> testArguments;
    };
    // In the interface language of the moment.
    static QList<Example> examples();
    // Where the MCP server lies: beside the running program.
    static QString mcpServerPath();
    // The client configuration naming it, laid out as MCP clients document it.
    static QString mcpConfiguration();

    OSCGuideSheet(AppModel &model, std::function<void()> close, QWidget *parent = nullptr);

private:
    QWidget *makeHeader();
    QWidget *makeExampleList();
    QWidget *makeExampleRow(const Example &example);
    void showPorts();

    AppModel &m_model;
    QLabel *m_subtitle = nullptr;
    Chip *m_routingChip = nullptr;
    Chip *m_controlChip = nullptr;
    Chip *m_httpChip = nullptr;
    QLabel *m_endpointLine = nullptr;
};
