// The view model's file commands: opening configurations into the setlist, saving documents and
// handing out the technical sheet.
#include "AppModel.h"
#include "files/ConnectionDocumentFile.h"
#include "files/FileAccess.h"
#include "model/Localization.h"

#include <QFileInfo>

namespace {
QString saveErrorTitle()
{
    return L(QStringLiteral("Erreur d'enregistrement"), QStringLiteral("Save Error"));
}

// The extension comes without its dot, which is why "*." is put in front. Qt file dialogs read the
// pattern between the parentheses.
QString documentFileFilter()
{
    return QStringLiteral("Wirloom (*.") + ConnectionDocumentFile::fileExtension()
        + QLatin1Char(')');
}

// A slot's own file is written over only when it is one of our documents: an imported file
// keeps its foreign format.
std::optional<QString> ownDocumentFile(const ConfigurationSlot &slot)
{
    // A slot without a file, or with a relative path that would depend on the working directory,
    // gives nullopt. saveSlot then asks the operator for a file.
    if (!slot.filePath || !QFileInfo(*slot.filePath).isAbsolute())
        return std::nullopt;
    // suffix() is the part after the last dot, so "show.v2.json" gives "json". Upper or lower case
    // makes no difference to the comparison.
    const QString extension = QFileInfo(*slot.filePath).suffix();
    if (extension.compare(ConnectionDocumentFile::fileExtension(), Qt::CaseInsensitive) != 0)
        return std::nullopt;
    return slot.filePath;
}
} // namespace

void AppModel::openFilePanel(bool addToSetlist)
{
    // The first filter gathers the accepted formats in one entry; the ones after it narrow the
    // choice to a single format or lift it altogether.
    const QStringList files = m_services->chooseFilesToOpen(
        L(QStringLiteral("Ouvrir une configuration (.wirloom ou .osc3)"),
            QStringLiteral("Open Configuration (.wirloom or .osc3)")),
        { QStringLiteral("Configurations (*.wirloom *.osc3 *.millumin *.json *.plist)"),
            documentFileFilter(), QStringLiteral("OSCulator (*.osc3)"),
            QStringLiteral("Millumin (*.millumin)"), QStringLiteral("JSON (*.json)"),
            L(QStringLiteral("Listes de propriétés (*.plist)"),
                QStringLiteral("Property lists (*.plist)")),
            L(QStringLiteral("Tous les fichiers (*)"), QStringLiteral("All files (*)")) });
    // Only the first file follows addToSetlist. With three files and false, the first may replace
    // the active slot while the other two are opened as additions; otherwise each would overwrite
    // the one before it.
    for (qsizetype index = 0; index < files.size(); ++index)
        open(QUrl::fromLocalFile(files.at(index)), index == 0 ? addToSetlist : true);
}

void AppModel::open(const QUrl &url, bool addAsNewSlot)
{
    // Made absolute because addSlot compares paths as text and ownDocumentFile rejects relative
    // ones.
    const QString path = QFileInfo(url.toLocalFile()).absoluteFilePath();
    const Result<ConnectionDocument> loaded = ConnectionDocumentFile::load(path);
    // A failed load ends here, before the recent files, the setlist or the selection are touched.
    if (!loaded) {
        showAlert(L(QStringLiteral("Impossible d'ouvrir le fichier"),
                      QStringLiteral("Could Not Open File")),
            loaded.error().message());
        return;
    }
    const ConnectionDocument &document = loaded.value();
    recordRecentURL(QUrl::fromLocalFile(path));
    const ConnectionDocument current = m_controller->document();
    // Even without addAsNewSlot, a lone slot that has routes and another name is kept and the file
    // is added beside it. A lone slot with no routes or with the same name is replaced, and so is
    // the active slot of a setlist with two or more entries.
    const bool adds = addAsNewSlot
        || (m_controller->setlist().size() == 1 && !current.routes.isEmpty()
            && current.name != document.name);
    if (adds)
        addSlot(path, document);
    else
        replaceActiveSlot(path, document);
    // Done after the slot change, and left out for a document without routes, which has no first
    // route to select.
    if (!document.routes.isEmpty())
        setSelectedRouteIDs({ document.routes.first().id });
    const QString counts = QStringLiteral(" (") + QString::number(document.routes.size())
        + QStringLiteral(" routes, ") + QString::number(document.snapshots.size())
        + QStringLiteral(" presets)");
    flash(L(QStringLiteral("Chargé : ") + document.name + counts,
        QStringLiteral("Loaded: ") + document.name + counts));
}

// A slot that came from this file, or carries the document's name, is switched to as it is;
// otherwise the document joins the setlist at its end.
void AppModel::addSlot(const QString &path, const ConnectionDocument &loaded)
{
    for (const ConfigurationSlot &slot : m_controller->setlist()) {
        if (slot.filePath == path || slot.title == loaded.name) {
            m_controller->switchConfiguration(slot.id);
            return;
        }
    }
    ConfigurationSlot slot;
    slot.title = loaded.name;
    slot.filePath = path;
    slot.document = loaded;
    // The slot already has its id at this point. Storing the loaded document as the saved state
    // before the slot joins the setlist gives later comparisons something to start from.
    rememberSavedDocument(slot.id, loaded);
    // The setlist is copied, extended and handed back whole. The switch comes last because the
    // controller must know the new slot before it can be asked for by id.
    QList<ConfigurationSlot> setlist = m_controller->setlist();
    setlist.append(slot);
    m_controller->setSetlist(setlist);
    m_controller->switchConfiguration(slot.id);
}

// Puts the loaded document into the active slot, which keeps its id and its place in the setlist.
void AppModel::replaceActiveSlot(const QString &path, const ConnectionDocument &loaded)
{
    const QUuid activeID = m_controller->activeSlotID();
    QList<ConfigurationSlot> setlist = m_controller->setlist();
    for (ConfigurationSlot &slot : setlist) {
        if (slot.id != activeID)
            continue;
        slot.title = loaded.name;
        slot.filePath = path;
        slot.document = loaded;
        rememberSavedDocument(activeID, loaded);
        // The operator's own file now: stopping the rig keeps it.
        m_rigSlotIDs.remove(activeID);
        // The loop has changed a local copy, so nothing reaches the controller until this call.
        m_controller->setSetlist(setlist);
        break;
    }
    // Undo steps recorded for the previous document must not be applied to the one that took its
    // place.
    m_controller->clearUndoHistory();
    // Asked for although this id is already the active one, because its slot now holds another
    // document.
    m_controller->switchConfiguration(activeID);
}

// Suggests the document's name as file name. A missing path and an empty one both come back as
// nullopt, so callers have one case to test for a cancelled dialog.
std::optional<QString> AppModel::chooseDocumentFile(const ConnectionDocument &document)
{
    const std::optional<QString> path
        = m_services->chooseFileToSave(L(QStringLiteral("Enregistrer la configuration (.wirloom)"),
                                           QStringLiteral("Save Configuration (.wirloom)")),
            document.name + QLatin1Char('.') + ConnectionDocumentFile::fileExtension(),
            { documentFileFilter() });
    if (!path || path->isEmpty())
        return std::nullopt;
    return path;
}

// Callers reach this only after a successful write, so a failed save does not enter the recent
// files.
void AppModel::announceSaved(const QString &path)
{
    recordRecentURL(QUrl::fromLocalFile(path));
    const QString fileName = QFileInfo(path).fileName();
    flash(L(QStringLiteral("Enregistré : ") + fileName, QStringLiteral("Saved: ") + fileName));
}

void AppModel::saveFilePanel()
{
    const ConnectionDocument current = m_controller->document();
    const std::optional<QString> path = chooseDocumentFile(current);
    if (!path)
        return;
    // The document takes its name from the chosen file. The renamed copy is what gets written, and
    // the live document receives the same name through the edit below.
    ConnectionDocument renamed = current;
    renamed.name = FileAccess::documentName(*path);
    const std::optional<LocalizedError> error = ConnectionDocumentFile::save(renamed, *path);
    // Known as saved before the rename lands, so that the slot never looks modified meanwhile.
    if (!error)
        rememberSavedDocument(m_controller->activeSlotID(), renamed);
    m_controller->edit([&renamed](ConnectionDocument &document) { document.name = renamed.name; });
    if (error)
        showAlert(saveErrorTitle(), error->message());
    else
        announceSaved(*path);
}

// Returns true only once the file has been written. An unknown slot, a cancelled dialog and a
// failed write all give false, and only the failed write shows an alert.
bool AppModel::saveSlot(const QUuid &slotID)
{
    const ConfigurationSlot *slot = findSlot(slotID);
    if (!slot)
        return false;
    // Copied before a dialog may open. The slot pointer leads into a list kept elsewhere and is
    // not read again once the path has been looked up.
    const ConnectionDocument document = slot->document;
    std::optional<QString> path = ownDocumentFile(*slot);
    if (!path)
        path = chooseDocumentFile(document);
    if (!path)
        return false;
    if (const std::optional<LocalizedError> error = ConnectionDocumentFile::save(document, *path)) {
        showAlert(saveErrorTitle(), error->message());
        return false;
    }
    // The saved state is updated before the refresh, so that the refresh can take it into account.
    rememberSavedDocument(slotID, document);
    refreshUnsavedEdits();
    announceSaved(*path);
    return true;
}

// Searches the current setlist first, then the one set aside, if there is one. The pointer leads
// into one of those lists, so it must not be kept across a change to them.
const ConfigurationSlot *AppModel::findSlot(const QUuid &slotID) const
{
    for (const ConfigurationSlot &slot : m_controller->setlist()) {
        if (slot.id == slotID)
            return &slot;
    }
    if (m_setAside) {
        for (const ConfigurationSlot &slot : m_setAside->setlist) {
            if (slot.id == slotID)
                return &slot;
        }
    }
    return nullptr;
}

QString AppModel::exportText() const
{
    // nullopt stands for no restriction to visible routes. An empty list of visible routes is
    // still passed on as a list, which is a different case.
    const std::optional<QList<ConnectionRoute>> routes
        = m_exportVisibleOnly ? std::optional(m_visibleRoutes) : std::nullopt;
    return ConnectionDocumentFile::exportText(m_controller->document(), routes, m_exportFormat);
}

void AppModel::copyExport()
{
    m_services->setClipboardText(exportText());
    closeSheet(Sheet::exportRoutes);
    flash(L(QStringLiteral("Fiche exportée dans le presse-papiers"),
        QStringLiteral("Technical sheet copied to clipboard")));
}

void AppModel::saveExport()
{
    // Needed for the suggested file name only; exportText reads the document again once the dialog
    // has closed.
    const ConnectionDocument document = m_controller->document();
    const std::optional<QString> path = m_services->chooseFileToSave(
        QString(), document.name + QLatin1Char('.') + fileExtension(m_exportFormat), {});
    if (!path || path->isEmpty())
        return;
    const std::optional<LocalizedError> error
        = FileAccess::writeAtomically(*path, exportText().toUtf8());
    // The sheet closes whether or not the write succeeded, and any alert follows. A cancelled
    // dialog returns earlier and leaves the sheet open.
    closeSheet(Sheet::exportRoutes);
    if (error) {
        showAlert(saveErrorTitle(), error->message());
        return;
    }
    const QString fileName = QFileInfo(*path).fileName();
    flash(L(QStringLiteral("Exporté : ") + fileName, QStringLiteral("Exported: ") + fileName));
}
