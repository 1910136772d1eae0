#include "components/data/file_dialogs_ui.h"

#include <QFileIconProvider>
#include <QFileInfo>

namespace qv {

namespace {

// Icons and types by kind (folder or file) alone; the provider a dialog
// comes with asks the type of a file with an unknown name from its content.
class NameOnlyIcons : public QFileIconProvider {
public:
    QIcon icon(IconType type) const override { return QFileIconProvider::icon(type); }
    QIcon icon(const QFileInfo& info) const override { return QFileIconProvider::icon(info.isDir() ? Folder : File); }
    QString type(const QFileInfo& info) const override {
        if (info.isDir()) return QStringLiteral("文件夹");
        const QString suffix = info.suffix();
        return suffix.isEmpty() ? QStringLiteral("文件") : suffix.toUpper() + QStringLiteral(" 文件");
    }
};

QString pick(QWidget* parent, const QString& caption, const QString& where, const QString& filter,
             QFileDialog::AcceptMode mode, QFileDialog::Options options) {
    QFileDialog dialog(parent, caption, where, filter);
    openNoListedFile(dialog);
    dialog.setOptions(dialog.options() | options);
    dialog.setAcceptMode(mode);
    dialog.setFileMode(mode == QFileDialog::AcceptOpen ? QFileDialog::ExistingFile : QFileDialog::AnyFile);
    if (dialog.exec() != QDialog::Accepted) return {};
    return dialog.selectedFiles().value(0);
}

}  // namespace

void openNoListedFile(QFileDialog& dialog) {
    // One for every dialog, as it must outlive each.
    static NameOnlyIcons icons;
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setIconProvider(&icons);
}

QString pickFileToOpen(QWidget* parent, const QString& caption, const QString& folder, const QString& filter) {
    return pick(parent, caption, folder, filter, QFileDialog::AcceptOpen, {});
}

QString pickFileToSave(QWidget* parent, const QString& caption, const QString& proposed, const QString& filter,
                       QFileDialog::Options options) {
    return pick(parent, caption, proposed, filter, QFileDialog::AcceptSave, options);
}

}  // namespace qv
