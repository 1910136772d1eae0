/*
 * Lets the user edit a print template on a canvas, with a toolbar above and a property panel
 * beside it, all working on the one template t_ that the window holds. The canvas gets a pointer
 * to t_, so the selected item or band is changed in place. A new selection fills the panel through
 * loadProperties(); an edit in the panel goes back through applyItemProperties() or
 * applyBandProperties(), and loading_ keeps the first direction from setting off the second.
 * save() writes t_ to file_ when there is one and keeps a copy in savedT_ either way.
 */
#include "components/report/report_designer_window.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFileInfo>
#include <QFontDialog>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QScrollArea>
#include <QSignalBlocker>
#include <QSplitter>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>
#include <memory>

#include "components/report/design_canvas_widget.h"
#include "components/report/page_setup_dialog.h"
#include "components/report/report_engine.h"
#include "components/report/report_preview_window.h"
#include "components/report/report_renderer_ui.h"
#include "components/report/template_file.h"
#include "foundation/messages.h"

namespace qv::report {

namespace {

QDoubleSpinBox* spin(const QString& name, double min, double max, int decimals, const QString& suffix = QString()) {
    auto* s = new QDoubleSpinBox;
    s->setObjectName(name);
    s->setRange(min, max);
    s->setDecimals(decimals);
    s->setSingleStep(0.5);
    s->setSuffix(suffix);
    // With tracking off, valueChanged comes when the number is finished (Enter, an arrow, leaving
    // the box) and not at each key: typing 12.5 does not first apply 1 and then 12 to the item.
    s->setKeyboardTracking(false);
    return s;
}

QComboBox* combo(const QString& name, const QStringList& items, bool editable = false) {
    auto* c = new QComboBox;
    c->setObjectName(name);
    c->addItems(items);
    c->setEditable(editable);
    return c;
}

// The text on the font button: Arial at 9 points, bold and underlined, gives "Arial, 9, 粗体, 下划线".
QString fontCaption(const FontSpec& f) {
    QString s = QStringLiteral("%1, %2").arg(f.family).arg(f.pointSize);
    if (f.bold) s += QStringLiteral(", 粗体");
    if (f.italic) s += QStringLiteral(", 斜体");
    if (f.underline) s += QStringLiteral(", 下划线");
    return s;
}

}  // namespace

ReportDesignerWindow::ReportDesignerWindow(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("RMDesigner1"));
    setWindowFlags(windowFlags() | Qt::WindowMaximizeButtonHint | Qt::WindowMinimizeButtonHint);
    // The widgets must exist before setTemplate(), which hands the template to the canvas and
    // fills the lists and the panel.
    buildUi();
    setTemplate(blankTemplate(), QString());
    resize(1100, 760);
}

void ReportDesignerWindow::buildUi() {
    toolBar_ = new QToolBar(this);
    toolBar_->setObjectName(QStringLiteral("ToolBar1"));
    toolBar_->setToolButtonStyle(Qt::ToolButtonTextOnly);
    auto addAction = [this](const QString& name, const QString& text, auto slot) {
        QAction* a = toolBar_->addAction(text);
        a->setObjectName(name);
        connect(a, &QAction::triggered, this, slot);
        return a;
    };
    QAction* saveAction = addAction(QStringLiteral("ActSave"), QStringLiteral("保存"), [this] { this->save(); });
    saveAction->setShortcut(QKeySequence::Save);
    toolBar_->addSeparator();
    const struct {
        const char* name;
        const char* text;
        ItemKind kind;
    } inserts[] = {
        {"ActText", "文本", ItemKind::Text},      {"ActField", "字段", ItemKind::Field},
        {"ActExpr", "表达式", ItemKind::Expression}, {"ActLine", "线条", ItemKind::Line},
        {"ActFrame", "方框", ItemKind::Frame},
    };
    for (const auto& ins : inserts) {
        // Copied out of the loop because the slot runs long after `ins` and the table are gone;
        // capturing them by reference would leave it dangling.
        const ItemKind kind = ins.kind;
        QAction* a = addAction(QString::fromLatin1(ins.name), QString::fromUtf8(ins.text), [this, kind] {
            canvas_->setInsertKind(kind);
            status_->setText(QStringLiteral("在栏中单击放置新的%1").arg(itemKindCaption(kind)));
        });
        a->setToolTip(QStringLiteral("放置%1").arg(QString::fromUtf8(ins.text)));
    }
    addAction(QStringLiteral("ActDelete"), QStringLiteral("删除"), [this] { canvas_->deleteSelected(); });
    toolBar_->addSeparator();

    auto* bandMenu = new QMenu(this);
    bandMenu->setObjectName(QStringLiteral("MenuAddBand"));
    for (BandKind k : allBandKinds()) {
        QAction* a = bandMenu->addAction(bandKindCaption(k));
        a->setObjectName(QStringLiteral("ActAddBand_") + bandKindName(k));
        connect(a, &QAction::triggered, this, [this, k] { addBand(k); });
    }
    // Run at each opening of the menu, so it follows bands added or removed since: a kind the
    // template already has is greyed out. The kind is read back from the object name, where
    // mid(11) cuts off the 11 characters of "ActAddBand_" and leaves the name bandKindName() gave.
    // Changing that prefix means changing the 11 too.
    connect(bandMenu, &QMenu::aboutToShow, this, [this, bandMenu] {
        for (QAction* a : bandMenu->actions()) {
            BandKind k;
            if (bandKindFromName(a->objectName().mid(11), &k)) a->setEnabled(t_.band(k) == nullptr);
        }
    });
    auto* addBandButton = new QToolButton;
    addBandButton->setObjectName(QStringLiteral("BtAddBand"));
    addBandButton->setText(QStringLiteral("添加栏"));
    addBandButton->setMenu(bandMenu);
    addBandButton->setPopupMode(QToolButton::InstantPopup);
    toolBar_->addWidget(addBandButton);
    addAction(QStringLiteral("ActRemoveBand"), QStringLiteral("删除栏"), [this] { removeBand(); });
    addAction(QStringLiteral("ActPage"), QStringLiteral("页面设置"), [this] { pageSetup(); });
    toolBar_->addSeparator();
    addAction(QStringLiteral("ActZoomIn"), QStringLiteral("放大"), [this] { canvas_->setZoom(canvas_->zoom() + 0.25); });
    addAction(QStringLiteral("ActZoomOut"), QStringLiteral("缩小"), [this] { canvas_->setZoom(canvas_->zoom() - 0.25); });
    addAction(QStringLiteral("ActPreview"), QStringLiteral("预览"), [this] { preview(); });
    toolBar_->addSeparator();
    addAction(QStringLiteral("ActClose"), QStringLiteral("退出"), [this] { reject(); });

    canvas_ = new DesignCanvasWidget;
    scroll_ = new QScrollArea;
    scroll_->setObjectName(QStringLiteral("ScrollDesign"));
    scroll_->setWidget(canvas_);
    // The canvas keeps its own size instead of being fitted to the visible area, so a page larger
    // than the area can be scrolled.
    scroll_->setWidgetResizable(false);
    scroll_->setBackgroundRole(QPalette::Dark);

    auto* split = new QSplitter(Qt::Horizontal);
    split->addWidget(scroll_);
    auto* propScroll = new QScrollArea;
    propScroll->setWidget(buildProperties());
    propScroll->setWidgetResizable(true);
    propScroll->setMinimumWidth(290);
    split->addWidget(propScroll);
    split->setStretchFactor(0, 1);
    split->setStretchFactor(1, 0);

    status_ = new QLabel;
    status_->setObjectName(QStringLiteral("LbStatus"));

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->addWidget(toolBar_);
    layout->addWidget(split, 1);
    layout->addWidget(status_);

    connect(canvas_, &DesignCanvasWidget::selectionChanged, this, &ReportDesignerWindow::loadProperties);
    connect(canvas_, &DesignCanvasWidget::modified, this, [this] { setModified(true); });
    connect(canvas_, &DesignCanvasWidget::itemInserted, this, [this] { status_->clear(); });
}

QWidget* ReportDesignerWindow::buildProperties() {
    auto* panel = new QWidget;
    auto* v = new QVBoxLayout(panel);

    auto* itemGroup = new QGroupBox(QStringLiteral("项目"));
    itemBox_ = itemGroup;
    auto* f = new QFormLayout(itemGroup);
    kindLabel_ = new QLabel;
    kindLabel_->setObjectName(QStringLiteral("LbKind"));
    f->addRow(QStringLiteral("类型:"), kindLabel_);
    text_ = new QLineEdit;
    text_->setObjectName(QStringLiteral("EditText"));
    text_->setToolTip(QStringLiteral("文本的内容，或表达式，如 '第 ' + PAGE + ' 页'、SUM(金额)"));
    f->addRow(QStringLiteral("内容:"), text_);
    // Editable, like the field and format lists below: the entries are suggestions, and a name
    // missing from the sample data can still be typed.
    dataset_ = combo(QStringLiteral("ComboDataset"), {}, true);
    f->addRow(QStringLiteral("数据集:"), dataset_);
    field_ = combo(QStringLiteral("ComboField"), {}, true);
    f->addRow(QStringLiteral("字段:"), field_);
    format_ = combo(QStringLiteral("ComboFormat"),
                    {QString(), QStringLiteral("0"), QStringLiteral("0.00"), QStringLiteral("#,##0.00"),
                     QStringLiteral("0.####"), QStringLiteral("yyyy-MM-dd"), QStringLiteral("yyyy年MM月dd日"),
                     QStringLiteral("yyyy-MM-dd HH:mm:ss")},
                    true);
    f->addRow(QStringLiteral("格式:"), format_);
    font_ = new QPushButton;
    font_->setObjectName(QStringLiteral("BtFont"));
    f->addRow(QStringLiteral("字体:"), font_);
    // The entry's position is the stored value: loadProperties() and applyItemProperties() cast
    // between index and HAlign. The same holds for VAlign and LineDir below, so the entries must
    // stay in the order of their enums.
    align_ = combo(QStringLiteral("ComboAlign"), {QStringLiteral("左对齐"), QStringLiteral("居中"), QStringLiteral("右对齐")});
    f->addRow(QStringLiteral("水平对齐:"), align_);
    valign_ = combo(QStringLiteral("ComboVAlign"), {QStringLiteral("顶端"), QStringLiteral("居中"), QStringLiteral("底端")});
    f->addRow(QStringLiteral("垂直对齐:"), valign_);
    auto* borderRow = new QHBoxLayout;
    // The position of a side is its bit in the item's borders: left is 1, top 2, right 4, bottom
    // 8. Reordering the boxes would change which side a stored value means.
    const char* sides[4] = {"左", "上", "右", "下"};
    const char* names[4] = {"CheckBorderL", "CheckBorderT", "CheckBorderR", "CheckBorderB"};
    for (int i = 0; i < 4; ++i) {
        borders_[i] = new QCheckBox(QString::fromUtf8(sides[i]));
        borders_[i]->setObjectName(QString::fromLatin1(names[i]));
        borderRow->addWidget(borders_[i]);
    }
    f->addRow(QStringLiteral("边框:"), borderRow);
    lineWidth_ = spin(QStringLiteral("SpinLineWidth"), 0.05, 5, 2, QStringLiteral(" mm"));
    lineWidth_->setSingleStep(0.1);
    f->addRow(QStringLiteral("线宽:"), lineWidth_);
    lineDir_ = combo(QStringLiteral("ComboLine"), {QStringLiteral("横线"), QStringLiteral("竖线"), QStringLiteral("斜线")});
    f->addRow(QStringLiteral("线条:"), lineDir_);
    wrap_ = new QCheckBox(QStringLiteral("自动换行"));
    wrap_->setObjectName(QStringLiteral("CheckWrap"));
    f->addRow(QString(), wrap_);
    const char* geomLabels[4] = {"左:", "上:", "宽:", "高:"};
    const char* geomNames[4] = {"SpinX", "SpinY", "SpinW", "SpinH"};
    for (int i = 0; i < 4; ++i) {
        // The order x, y, width, height is relied on when the item's rectangle is read and
        // written. Only the position may go below zero; the size starts at 0.
        geom_[i] = spin(QString::fromLatin1(geomNames[i]), i < 2 ? -2000 : 0, 2000, 2, QStringLiteral(" mm"));
        f->addRow(QString::fromUtf8(geomLabels[i]), geom_[i]);
    }
    v->addWidget(itemGroup);

    auto* bandGroup = new QGroupBox(QStringLiteral("栏"));
    bandBox_ = bandGroup;
    auto* bf = new QFormLayout(bandGroup);
    bandLabel_ = new QLabel;
    bandLabel_->setObjectName(QStringLiteral("LbBand"));
    bf->addRow(QStringLiteral("栏:"), bandLabel_);
    bandHeight_ = spin(QStringLiteral("SpinBandHeight"), 0, 500, 1, QStringLiteral(" mm"));
    bf->addRow(QStringLiteral("高度:"), bandHeight_);
    firstPage_ = new QCheckBox(QStringLiteral("第一页也打印"));
    firstPage_->setObjectName(QStringLiteral("CheckFirstPage"));
    bf->addRow(QString(), firstPage_);
    autoColumns_ = new QCheckBox(QStringLiteral("自动列(按数据的列打印)"));
    autoColumns_->setObjectName(QStringLiteral("CheckAutoColumns"));
    bf->addRow(QString(), autoColumns_);
    v->addWidget(bandGroup);

    auto* help = new QLabel(QStringLiteral("字段写作 [数据集.字段]；表达式可用 + - * /、IF(条件,值1,值2)、"
                                           "SUM/COUNT/AVERAGE/MIN/MAX(字段) 合计、PAGE 页号、PAGES 总页数、LINE 行号。"
                                           "页脚中的合计为本页合计，报表合计栏中为全部合计。"));
    help->setWordWrap(true);
    help->setStyleSheet(QStringLiteral("color: #555;"));
    v->addWidget(help);
    v->addStretch(1);

    // One slot serves the item's editors: it reads the whole panel back, so it need not know which
    // editor has changed. The text box reports on editingFinished, so a half-typed expression is
    // not stored key by key.
    auto item = [this] { applyItemProperties(); };
    connect(text_, &QLineEdit::editingFinished, this, item);
    // Another dataset has other columns, so the field list is refilled before the item is written.
    // refreshFieldList() keeps the field text, so the item gets the new dataset together with the
    // field name it had.
    connect(dataset_, &QComboBox::currentTextChanged, this, [this] {
        refreshFieldList();
        applyItemProperties();
    });
    connect(field_, &QComboBox::currentTextChanged, this, item);
    connect(format_, &QComboBox::currentTextChanged, this, item);
    connect(font_, &QPushButton::clicked, this, &ReportDesignerWindow::chooseFont);
    connect(align_, &QComboBox::currentIndexChanged, this, item);
    connect(valign_, &QComboBox::currentIndexChanged, this, item);
    for (QCheckBox* b : borders_) connect(b, &QCheckBox::toggled, this, item);
    connect(lineWidth_, &QDoubleSpinBox::valueChanged, this, item);
    connect(lineDir_, &QComboBox::currentIndexChanged, this, item);
    connect(wrap_, &QCheckBox::toggled, this, item);
    for (QDoubleSpinBox* s : geom_) connect(s, &QDoubleSpinBox::valueChanged, this, item);
    auto band = [this] { applyBandProperties(); };
    connect(bandHeight_, &QDoubleSpinBox::valueChanged, this, band);
    connect(firstPage_, &QCheckBox::toggled, this, band);
    connect(autoColumns_, &QCheckBox::toggled, this, band);
    return panel;
}

// A file that does not exist is no error: the window starts on a blank template built with the
// file's base name ("GoodsIn" for "GoodsIn.rmf"), and nothing is written before save(). Loading
// goes into a local template, so after a failure, which is shown to the user, the window still
// holds what it had before.
bool ReportDesignerWindow::openFile(const QString& fileName) {
    ReportTemplate t;
    if (!QFileInfo::exists(fileName)) {
        t = blankTemplate(QFileInfo(fileName).completeBaseName());
        setTemplate(t, fileName);
        return true;
    }
    QString error;
    if (!loadTemplate(fileName, &t, &error)) {
        ShowInfoMsg(error);
        return false;
    }
    setTemplate(t, fileName);
    return true;
}

// Replaces the edited template without asking about unsaved changes. The canvas is given the
// address of t_, not of the argument, so it works on the window's own copy. keptFor_ is cleared
// before setModified(), which rebuilds the caption from it.
void ReportDesignerWindow::setTemplate(const ReportTemplate& t, const QString& fileName) {
    t_ = t;
    file_ = fileName;
    keptFor_.clear();
    canvas_->setTemplate(&t_);
    setModified(false);
    refreshDatasetList();
    loadProperties();
}

// For a template that has no file of its own; the text says what it is kept for and, when not
// empty, allows save() without a file. It has to be set after setTemplate(), which clears it, and
// the caption is then built again to show it.
void ReportDesignerWindow::setKeptTemplate(const ReportTemplate& t, const QString& keptFor) {
    setTemplate(t, QString());
    keptFor_ = keptFor;
    updateCaption();
    status_->setText(keptFor);
}

// The sample supplies the names offered in the dataset and field lists and the data of the
// preview. Refilling the lists leaves the template unchanged, since signals are blocked and
// loading_ is set meanwhile.
void ReportDesignerWindow::setSampleData(const ReportData& data) {
    sample_ = data;
    refreshDatasetList();
    loadProperties();
}

// An edited file reads "报表设计 - GoodsIn.rmf *"; the star goes when the modified flag is cleared.
void ReportDesignerWindow::updateCaption() {
    QString caption = QStringLiteral("报表设计");
    if (!file_.isEmpty()) caption += QStringLiteral(" - ") + QFileInfo(file_).fileName();
    if (!keptFor_.isEmpty()) caption += QStringLiteral(" - ") + keptFor_;
    if (modified_) caption += QStringLiteral(" *");
    setWindowTitle(caption);
}

void ReportDesignerWindow::setModified(bool m) {
    modified_ = m;
    updateCaption();
}

// The template's own master and detail names come first, so they are offered even without sample
// data; sets of the sample follow unless already listed in another letter case.
void ReportDesignerWindow::refreshDatasetList() {
    QStringList sets;
    for (const QString& n : {t_.masterDataset, t_.detailDataset})
        if (!n.isEmpty() && !sets.contains(n, Qt::CaseInsensitive)) sets << n;
    for (const auto& ds : sample_.datasets())
        if (!sets.contains(ds.name(), Qt::CaseInsensitive)) sets << ds.name();
    // Without the block, clear() would report an empty text, and applyItemProperties() would store
    // that empty dataset in the selected item.
    const QSignalBlocker block(dataset_);
    const QString current = dataset_->currentText();
    dataset_->clear();
    dataset_->addItem(QString());
    dataset_->addItems(sets);
    dataset_->setCurrentText(current);
    refreshFieldList();
}

// When the sample has no such dataset the list stays empty, but the current text is put back
// either way, so a field name typed by hand is not lost.
void ReportDesignerWindow::refreshFieldList() {
    const QSignalBlocker block(field_);
    const QString current = field_->currentText();
    field_->clear();
    if (const ReportDataset* ds = sample_.dataset(dataset_->currentText())) field_->addItems(ds->columns());
    field_->setCurrentText(current);
}

void ReportDesignerWindow::loadProperties() {
    // The editors are set one by one, and their signals would call the apply methods in between.
    // With loading_ set those return at once; otherwise the first setter would write values still
    // showing the previous item into the newly selected one. A return added below must clear the
    // flag first, or later edits in the panel would be ignored.
    loading_ = true;
    const ReportItem* it = canvas_->currentItem();
    const ReportBand* band = canvas_->currentBand();
    itemBox_->setEnabled(it != nullptr);
    bandBox_->setEnabled(band != nullptr);
    if (it) {
        kindLabel_->setText(itemKindCaption(it->kind));
        const bool hasText = it->kind == ItemKind::Text || it->kind == ItemKind::Expression ||
                             it->kind == ItemKind::Label || it->kind == ItemKind::ExprLabel;
        const bool isField = it->kind == ItemKind::Field || it->kind == ItemKind::DBText;
        const bool isShape = it->kind == ItemKind::Line || it->kind == ItemKind::Frame;
        text_->setEnabled(hasText);
        text_->setText(hasText ? it->text : QString());
        dataset_->setEnabled(isField);
        field_->setEnabled(isField);
        {
            // The dataset goes first because refreshFieldList() reads it. That call puts back the
            // field text of the item shown before, so this item's own field must be set after it.
            const QSignalBlocker blockSet(dataset_), blockField(field_);
            dataset_->setCurrentText(it->dataset);
            refreshFieldList();
            field_->setCurrentText(it->field);
        }
        format_->setEnabled(!isShape);
        format_->setCurrentText(it->format);
        font_->setEnabled(!isShape);
        font_->setText(fontCaption(it->font));
        align_->setEnabled(!isShape);
        align_->setCurrentIndex(static_cast<int>(it->hAlign));
        valign_->setEnabled(!isShape);
        valign_->setCurrentIndex(static_cast<int>(it->vAlign));
        for (int i = 0; i < 4; ++i) {
            borders_[i]->setEnabled(!isShape);
            // Borders of 5, for example, are bits 0 and 2 and tick left and right.
            borders_[i]->setChecked(it->borders & (1 << i));
        }
        lineWidth_->setValue(it->lineWidth);
        lineDir_->setEnabled(it->kind == ItemKind::Line);
        lineDir_->setCurrentIndex(static_cast<int>(it->lineDir));
        wrap_->setEnabled(!isShape);
        wrap_->setChecked(it->wordWrap);
        const double g[4] = {it->rect.x(), it->rect.y(), it->rect.width(), it->rect.height()};
        for (int i = 0; i < 4; ++i) geom_[i]->setValue(g[i]);
    } else {
        kindLabel_->clear();
        text_->clear();
        font_->setText(QString());
    }
    if (band) {
        bandLabel_->setText(bandKindCaption(band->kind));
        bandHeight_->setValue(band->height);
        firstPage_->setVisible(band->kind == BandKind::PageHeader);
        firstPage_->setChecked(band->printOnFirstPage);
        autoColumns_->setVisible(band->kind == BandKind::Detail);
        autoColumns_->setChecked(band->autoColumns);
    } else {
        bandLabel_->clear();
    }
    loading_ = false;
}

void ReportDesignerWindow::applyItemProperties() {
    if (loading_) return;
    ReportItem* it = canvas_->currentItem();
    if (!it) return;
    ReportItem before = *it;
    // Only these kinds take the text back: for the others loadProperties() has emptied the box,
    // and copying it would wipe the text stored in the item.
    if (it->kind == ItemKind::Text || it->kind == ItemKind::Expression || it->kind == ItemKind::Label ||
        it->kind == ItemKind::ExprLabel)
        it->text = text_->text();
    if (it->kind == ItemKind::Field || it->kind == ItemKind::DBText) {
        it->dataset = dataset_->currentText().trimmed();
        it->field = field_->currentText().trimmed();
    }
    it->format = format_->currentText();
    // currentIndex() is -1 when no entry is selected; max() turns that into 0, the first entry,
    // before the cast.
    it->hAlign = static_cast<HAlign>(std::max(0, align_->currentIndex()));
    it->vAlign = static_cast<VAlign>(std::max(0, valign_->currentIndex()));
    // Left and bottom ticked set bits 0 and 3: 1 | 8 = 9.
    int b = Border::None;
    for (int i = 0; i < 4; ++i)
        if (borders_[i]->isChecked()) b |= (1 << i);
    it->borders = b;
    it->lineWidth = lineWidth_->value();
    it->lineDir = static_cast<LineDir>(std::max(0, lineDir_->currentIndex()));
    it->wordWrap = wrap_->isChecked();
    it->rect = QRectF(geom_[0]->value(), geom_[1]->value(), geom_[2]->value(), geom_[3]->value());
    // A signal does not prove a change, as Enter in an untouched text box also arrives here. The
    // comparison keeps such a call from marking the template modified.
    if (!(before == *it)) {
        canvas_->update();
        setModified(true);
    }
}

void ReportDesignerWindow::applyBandProperties() {
    if (loading_) return;
    ReportBand* band = canvas_->currentBand();
    if (!band) return;
    const ReportBand before = *band;
    band->height = bandHeight_->value();
    // Each of these two boxes is visible for one kind of band only, so it is written back for that
    // kind alone and other bands keep their stored flag.
    if (band->kind == BandKind::PageHeader) band->printOnFirstPage = firstPage_->isChecked();
    if (band->kind == BandKind::Detail) band->autoColumns = autoColumns_->isChecked();
    if (!(before == *band)) {
        // A band change is announced to the canvas as a change of the template, whereas an item
        // edit only asks for a repaint.
        canvas_->templateChanged();
        setModified(true);
    }
}

void ReportDesignerWindow::chooseFont() {
    ReportItem* it = canvas_->currentItem();
    if (!it) return;
    QFont current(it->font.family);
    current.setPointSizeF(it->font.pointSize);
    current.setBold(it->font.bold);
    current.setItalic(it->font.italic);
    current.setUnderline(it->font.underline);
    bool ok = false;
    const QFont f = QFontDialog::getFont(&ok, current, this, QStringLiteral("字体"));
    if (!ok) return;
    it->font.family = f.family();
    // pointSizeF() is -1 for a font sized in pixels; the item then keeps the size it had.
    it->font.pointSize = f.pointSizeF() > 0 ? f.pointSizeF() : it->font.pointSize;
    it->font.bold = f.bold();
    it->font.italic = f.italic();
    it->font.underline = f.underline();
    canvas_->update();
    setModified(true);
    // The font is not among the values the apply methods read, so the panel is loaded again to
    // bring the button's caption up to date.
    loadProperties();
}

void ReportDesignerWindow::addBand(BandKind kind) {
    if (t_.band(kind)) return;
    t_.ensureBand(kind);
    canvas_->templateChanged();
    // The new band is looked up by its kind, so selecting it does not depend on where ensureBand()
    // puts it in the list.
    for (int i = 0; i < t_.bands.size(); ++i)
        if (t_.bands[i].kind == kind) canvas_->select(i, -1);
    setModified(true);
}

// An empty band goes without a question. `band` points into t_, so it must not be used once the
// band is removed; the selection is reset before the canvas is told, since its indexes belong to
// the old list.
void ReportDesignerWindow::removeBand() {
    const ReportBand* band = canvas_->currentBand();
    if (!band) return;
    if (!band->items.isEmpty() &&
        !messages().question(QStringLiteral("此栏中的项目将一并删除，是否确定删除此栏？"), false))
        return;
    t_.removeBand(band->kind);
    canvas_->select(-1, -1);
    canvas_->templateChanged();
    setModified(true);
}

void ReportDesignerWindow::pageSetup() {
    PageSetupDialog dlg(t_.page, this);
    if (dlg.exec() != QDialog::Accepted) return;
    const PageSetup p = dlg.pageSetup();
    // Confirming the dialog without a change leaves the template unmodified.
    if (p == t_.page) return;
    t_.page = p;
    canvas_->templateChanged();
    setModified(true);
}

// Shows t_ as edited so far, saved or not, filled with the sample data.
void ReportDesignerWindow::preview() {
    // The sample may be a whole list: its pages are made as they are shown.
    PreviewPages(std::make_unique<ReportPager>(t_, sample_), this);
}

// With neither a file nor a keptFor_ text there is nowhere to save, and the answer is false. With
// a file the template is written first; if that fails the reason is shown, the modified flag stays
// and savedT_ keeps its earlier content. With the text alone nothing is written to disk and
// savedT_ is the result.
bool ReportDesignerWindow::save() {
    if (file_.isEmpty() && keptFor_.isEmpty()) return false;
    QString error;
    if (!file_.isEmpty() && !saveTemplate(file_, t_, &error)) {
        ShowInfoMsg(error);
        return false;
    }
    // A separate copy, so edits made after saving do not reach it.
    savedT_ = t_;
    setModified(false);
    // Not taken back by later edits: abandoning those does not undo what has been saved.
    saved_ = true;
    status_->setText(file_.isEmpty() ? QStringLiteral("已保存,") + keptFor_
                                     : QStringLiteral("已保存 %1").arg(QFileInfo(file_).fileName()));
    return true;
}

// Reached from "退出", from Escape and from the window's close button, since QDialog closes through
// reject(). When the user declines to leave with unsaved changes, the window stays open.
void ReportDesignerWindow::reject() {
    if (modified_ && !ConfirmExitUnsaved()) return;
    QDialog::reject();
}

// Runs the designer modally on one file. False means either that the file could not be loaded or
// that the user left without saving. The result of exec() cannot tell, because the window is left
// through reject() even after a successful save, so wasSaved() is asked instead.
bool designReport(QWidget* parent, const QString& fileName, const ReportData& sample) {
    ReportDesignerWindow designer(parent);
    if (!designer.openFile(fileName)) return false;
    designer.setSampleData(sample);
    designer.exec();
    return designer.wasSaved();
}

}  // namespace qv::report
