#pragma once

#include <QWidget>

class AppModel;
class TextButton;

// The start screen of a document without routes: the application's name, what it does, and the
// three ways to begin (open a file, the palette, the simulated rig). It only calls the view
// model's commands; the main window replaces it once the document has a route.
class WelcomeView : public QWidget {
    Q_OBJECT
public:
    explicit WelcomeView(AppModel &model, QWidget *parent = nullptr);

    TextButton &openButton() const { return *m_open; }
    TextButton &paletteButton() const { return *m_palette; }
    TextButton &rigButton() const { return *m_rig; }

private:
    TextButton *m_open;
    TextButton *m_palette;
    TextButton *m_rig;
};
