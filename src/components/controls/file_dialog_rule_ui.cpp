#include "components/controls/file_dialog_rule_ui.h"

#include <QApplication>
#include <QAbstractButton>
#include <QCompleter>
#include <QDialogButtonBox>
#include <QEvent>
#include <QFileDialog>
#include <QFileIconProvider>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>

#include "foundation/acct_file_copies.h"

namespace qv {

namespace {

// Icons and types by kind (folder or file) and name alone; the provider a
// list comes with asks the type of a file with an unknown name from its
// content.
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

// One for every list, as it must outlive each.
NameOnlyIcons& nameOnlyIcons() {
    static NameOnlyIcons icons;
    return icons;
}

// Qt's print dialog, printing to a file, opens the file it names (to see it
// may be written) as its print button is pressed, before the program sees
// the name: a database file open here would lose its locks. While the name
// given is one the program would not write (writeTargetRefusal), the
// button stays disabled, its tip saying why, so no way of pressing it
// (click, Enter, its shortcut) reaches that step.
class PrintTargetGuard : public QObject {
public:
    PrintTargetGuard(QWidget* dialog, QLineEdit* fileName, QAbstractButton* print)
        : QObject(dialog), fileName_(fileName), print_(print) {
        connect(fileName, &QLineEdit::textChanged, this, &PrintTargetGuard::update);
        // The name is asked only while a file printer is chosen; another
        // choice disables the field (and Qt may enable the button again).
        fileName->installEventFilter(this);
        print->installEventFilter(this);
        update();
    }

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::EnabledChange && !updating_) update();
        return false;
    }

private:
    void update() {
        if (!fileName_ || !print_) return;
        updating_ = true;
        const QString refusal =
            fileName_->isEnabled() && !fileName_->text().isEmpty() ? writeTargetRefusal(fileName_->text()) : QString();
        if (!refusal.isEmpty()) {
            print_->setEnabled(false);
            print_->setToolTip(refusal);
            refused_ = true;
        } else if (refused_) {
            print_->setEnabled(true);
            print_->setToolTip(QString());
            refused_ = false;
        }
        updating_ = false;
    }

    QPointer<QLineEdit> fileName_;
    QPointer<QAbstractButton> print_;
    bool refused_ = false;
    bool updating_ = false;
};

class FileDialogRule : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        // A dialog makes its list while it is made, and turns it to the
        // folder it opens in (whose files a thread of the list's own then
        // reads at once) before it is polished: the list is given its
        // icons as the dialog's next child is added, its widgets, made
        // between the two. The list added itself is not made yet then.
        if (event->type() == QEvent::ChildAdded) {
            if (auto* dialog = qobject_cast<QFileDialog*>(watched))
                for (QFileSystemModel* model : dialog->findChildren<QFileSystemModel*>(Qt::FindDirectChildrenOnly))
                    nameOnly(*model);
            return false;
        }
        // Any other list asks for icons and types as the entries its
        // thread found reach it through the event loop, after the window
        // that shows it is polished and shown.
        if ((event->type() == QEvent::Polish || event->type() == QEvent::Show) && watched->isWidgetType()) {
            nameOnly(static_cast<QWidget*>(watched));
            if (event->type() == QEvent::Polish && watched->inherits("QPrintDialog"))
                guardPrintTarget(static_cast<QWidget*>(watched));
        }
        return false;
    }

private:
    static void guardPrintTarget(QWidget* dialog) {
        static const char* const kGuarded = "qvPrintTargetGuarded";
        if (dialog->property(kGuarded).toBool()) return;
        dialog->setProperty(kGuarded, true);
        auto* fileName = dialog->findChild<QLineEdit*>(QStringLiteral("filename"));
        auto* buttons = dialog->findChild<QDialogButtonBox*>();
        QAbstractButton* print = buttons ? buttons->button(QDialogButtonBox::Ok) : nullptr;
        if (fileName && print) new PrintTargetGuard(dialog, fileName, print);
    }
    static void nameOnly(QFileSystemModel& model) {
        if (model.iconProvider() != &nameOnlyIcons()) model.setIconProvider(&nameOnlyIcons());
    }
    static void nameOnly(QWidget* widget) {
        if (auto* dialog = qobject_cast<QFileDialog*>(widget)) {
            // Its side bar takes its icons from the dialog's list too.
            if (dialog->iconProvider() != &nameOnlyIcons()) dialog->setIconProvider(&nameOnlyIcons());
            return;
        }
        for (QObject* child : widget->children()) {
            if (auto* model = qobject_cast<QFileSystemModel*>(child)) nameOnly(*model);
            // The list that completes a file name belongs to its completer.
            else if (auto* completer = qobject_cast<QCompleter*>(child))
                if (auto* model = qobject_cast<QFileSystemModel*>(completer->model())) nameOnly(*model);
        }
    }
};

}  // namespace

void installFileDialogRule(QApplication& app) {
    // A desktop's dialog lists files by its own means.
    QCoreApplication::setAttribute(Qt::AA_DontUseNativeDialogs);
    static QPointer<FileDialogRule> rule;
    if (rule && rule->parent() == &app) return;
    rule = new FileDialogRule(&app);
    app.installEventFilter(rule);
}

}  // namespace qv
