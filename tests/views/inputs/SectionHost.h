#pragma once

#include "model/ConnectionRoute.h"

#include <QImage>
#include <QWidget>

class AppModel;
class ModuleInspectorSection;

// A page of the tests' own that shows one module section for a document route, as the route
// inspector will: on the window's background, the section at the top, its changes applied to
// the document and the document's route handed back to it after each write.
class SectionHost : public QWidget {
public:
    SectionHost(AppModel &model, const ConnectionRoute &route, int width = 640);

    ModuleInspectorSection *section() const { return m_section; }
    // The page as drawn now, one pixel per point.
    QImage render();

private:
    ModuleInspectorSection *m_section;
};
