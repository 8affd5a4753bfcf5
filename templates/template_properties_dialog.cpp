/*
 * Shows the page size, zoom, background and icon of one template in a modal dialog and writes them
 * back to the account set. Opening runs buildControls(), then the connection, then
 * LoadTemplateProps(), which fills the record row_ and the widgets. From then on the widget
 * handlers change row_ and set changed_, while loading_ above zero mutes them whenever code itself
 * fills a widget. Save() checks the boxes and is the one place that writes to the database. Every
 * way out passes through done(), which offers to save pending changes and closes the connection,
 * so nothing can be loaded or saved after it.
 */
#include "templates/template_properties_dialog.h"
#include "platform/messages.h"
#include "platform/picture_draw.h"
#include "platform/num_text.h"

#include <QBuffer>
#include <QCheckBox>
#include <QColorDialog>
#include <QFile>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QImageReader>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>

namespace tw::templates {

namespace {

// Compared with whole kilobytes. The text of embedSizeQuestion() spells out 1024KB by itself, so
// the two have to be changed together.
constexpr qint64 kEmbedWarnKilobytes = 1024;

// A stored colour has red in the lowest byte, then green, then blue, which is the reverse of the
// usual RRGGBB reading: 255 is pure red and 16711680 (0xFF0000) is pure blue. Bits above the
// lowest 24 are ignored, and toStored() drops the alpha value.
QColor fromStored(qint64 c) { return QColor(int(c & 0xff), int((c >> 8) & 0xff), int((c >> 16) & 0xff)); }
qint64 toStored(const QColor &c) { return qint64(c.red()) | (qint64(c.green()) << 8) | (qint64(c.blue()) << 16); }

// Shows a picture scaled into a preview label; false when it cannot be read.
bool showPixmap(QLabel *label, const QPixmap &pm)
{
    // Clearing the label keeps the previous picture from standing there as if it belonged to the
    // new data.
    if (pm.isNull()) {
        label->clear();
        return false;
    }
    // Both preview labels have a fixed size, so this also works before the dialog has been laid
    // out. The proportions are kept: a 440x150 picture in the 220x150 label becomes 220x75.
    label->setPixmap(pm.scaled(label->size(), Qt::KeepAspectRatio, Qt::SmoothTransformation));
    return true;
}

QPixmap pixmapOfBytes(const QByteArray &bytes)
{
    return QPixmap::fromImage(picture::loadPictureBytes(bytes));
}

} // namespace

QString embedSizeQuestion(qint64 fileBytes)
{
    // Integer division drops a started kilobyte. 1048576 bytes give n = 1024 and no question, and
    // so does anything up to 1049599; 1049600 bytes give 1025 and the question names 1026KB. An
    // empty result tells the caller that there is nothing to ask.
    const qint64 n = fileBytes / 1024;
    if (n <= kEmbedWarnKilobytes)
        return {};
    return QStringLiteral("图片容量为") + QString::number(n + 1) +
           QStringLiteral("KB,大于1024KB建议不使用嵌入数据库模式,以便提高图片加载速度,是否继续嵌入数据库？");
}

// ---- spin buttons ---------------------------------------------------------------

UpDown::UpDown(QLineEdit *buddy, int minimum, int maximum, int step, QWidget *parent)
    : QWidget(parent), buddy_(buddy), minimum_(minimum), maximum_(maximum), step_(step)
{
    // The buttons only read and set the text of the buddy and do not own it, so the line edit has
    // to live as long as they can be clicked. In this dialog both are children of the same group
    // box.
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    Up = new QToolButton(this);
    Up->setArrowType(Qt::UpArrow);
    Up->setFixedSize(16, 11);
    Down = new QToolButton(this);
    Down->setArrowType(Qt::DownArrow);
    Down->setFixedSize(16, 11);
    layout->addWidget(Up);
    layout->addWidget(Down);
    connect(Up, &QToolButton::clicked, this, &UpDown::stepUp);
    connect(Down, &QToolButton::clicked, this, &UpDown::stepDown);
}

void UpDown::stepUp() { stepBy(1); }
void UpDown::stepDown() { stepBy(-1); }

void UpDown::stepBy(int direction)
{
    // A text that is no number counts as the minimum before the step is added. With the zoom
    // limits 5 to 300 and step 5, 100 goes up to 105, 300 stays at 300, 3 goes down to 5, and an
    // unreadable text goes up to 10.
    const std::optional<double> current = num::toNumber(buddy_->text());
    const double base = current ? *current : minimum_;
    const double next = std::clamp(base + direction * step_, double(minimum_), double(maximum_));
    // The new text raises textChanged of the line edit, and through it the dialog takes the value
    // as if it had been typed. At a limit the text stays the same and no signal follows.
    buddy_->setText(num::numberToText(next));
}

// ---- the dialog --------------------------------------------------------------------

TemplatePropertiesDialog::TemplatePropertiesDialog(const QString &conStr, const QString &mode,
                                                   const QString &templateName, const QString &folder,
                                                   QWidget *parent)
    : QDialog(parent), mode_(mode), name_(templateName), folder_(folder)
{
    setObjectName(QStringLiteral("Frm票据打印_模板属性"));
    setWindowTitle(mode + QStringLiteral(" - ") + templateName);
    setModal(true);
    // The widgets have to exist before LoadTemplateProps() fills them, and the connection has to
    // be open before it reads the template.
    buildControls();
    connection_ = db::Connection::fromConStr(conStr);
    LoadTemplateProps();
}

TemplatePropertiesDialog::~TemplatePropertiesDialog() = default;

void TemplatePropertiesDialog::buildControls()
{
    auto *root = new QVBoxLayout(this);

    // Paper size.
    GroupBox2 = new QGroupBox(QStringLiteral("票据物理大小(毫米)"), this);
    auto *sizeRow = new QHBoxLayout(GroupBox2);
    WidthEdit = new QLineEdit(QStringLiteral("0"), GroupBox2);
    WidUpDown = new UpDown(WidthEdit, 0, 999, 1, GroupBox2);
    HeightEdit = new QLineEdit(QStringLiteral("0"), GroupBox2);
    HigUpDown = new UpDown(HeightEdit, 0, 999, 1, GroupBox2);
    sizeRow->addWidget(new QLabel(QStringLiteral("页宽："), GroupBox2));
    sizeRow->addWidget(WidthEdit);
    sizeRow->addWidget(WidUpDown);
    sizeRow->addSpacing(16);
    sizeRow->addWidget(new QLabel(QStringLiteral("页高："), GroupBox2));
    sizeRow->addWidget(HeightEdit);
    sizeRow->addWidget(HigUpDown);
    root->addWidget(GroupBox2);

    // Background kind.
    GroupBox6 = new QGroupBox(QStringLiteral("背景"), this);
    auto *kindGrid = new QGridLayout(GroupBox6);
    BackgroundKind[0] = new QRadioButton(QStringLiteral("图片  文件路径："), GroupBox6);
    BackgroundKind[1] = new QRadioButton(QStringLiteral("空白  背景颜色："), GroupBox6);
    // The starting states and texts are set before any signal is connected, so they do not count
    // as changes by the user. A new template keeps showing them, since LoadTemplateProps() refills
    // these widgets from stored rows only.
    BackgroundKind[0]->setChecked(true);
    FilePathEdit = new QLineEdit(GroupBox6);
    btnEditBuddy = new QToolButton(GroupBox6);
    btnEditBuddy->setText(QStringLiteral("..."));
    CheckBox1 = new QCheckBox(QStringLiteral("嵌入"), GroupBox6);
    CheckBox1->setChecked(true);
    clrHexBackColor = new QPushButton(GroupBox6);
    clrHexBackColor->setObjectName(QStringLiteral("clrHexBackColor"));
    clrHexBackColor->setFixedWidth(80);
    kindGrid->addWidget(BackgroundKind[0], 0, 0);
    kindGrid->addWidget(FilePathEdit, 0, 1);
    kindGrid->addWidget(btnEditBuddy, 0, 2);
    kindGrid->addWidget(CheckBox1, 0, 3);
    kindGrid->addWidget(BackgroundKind[1], 1, 0);
    kindGrid->addWidget(clrHexBackColor, 1, 1, Qt::AlignLeft);
    root->addWidget(GroupBox6);

    // Background options, tile icon and preview side by side.
    auto *lower = new QHBoxLayout;
    auto *leftColumn = new QVBoxLayout;
    GroupBox7 = new QGroupBox(QStringLiteral("背景设置"), this);
    auto *optRow = new QHBoxLayout(GroupBox7);
    CheckPrtBack = new QCheckBox(QStringLiteral("打印背景"), GroupBox7);
    RatioEdit = new QLineEdit(QStringLiteral("100"), GroupBox7);
    RatioEdit->setFixedWidth(48);
    UpDown1 = new UpDown(RatioEdit, 5, 300, 5, GroupBox7);
    optRow->addWidget(CheckPrtBack);
    optRow->addSpacing(12);
    optRow->addWidget(new QLabel(QStringLiteral("缩放："), GroupBox7));
    optRow->addWidget(RatioEdit);
    optRow->addWidget(UpDown1);
    optRow->addWidget(new QLabel(QStringLiteral("%"), GroupBox7));
    optRow->addStretch();
    leftColumn->addWidget(GroupBox7);

    GroupBox5 = new QGroupBox(QStringLiteral("设置图标"), this);
    auto *iconRow = new QHBoxLayout(GroupBox5);
    IconPreview = new QLabel(GroupBox5);
    IconPreview->setFixedSize(64, 64);
    IconPreview->setFrameShape(QFrame::StyledPanel);
    IconPreview->setAlignment(Qt::AlignCenter);
    auto *iconButtons = new QVBoxLayout;
    BtnAddIcon = new QPushButton(QStringLiteral("添  加"), GroupBox5);
    BtnDelIcon = new QPushButton(QStringLiteral("删  除"), GroupBox5);
    BtnAddIcon->setAutoDefault(false);
    BtnDelIcon->setAutoDefault(false);
    iconButtons->addWidget(BtnAddIcon);
    iconButtons->addWidget(BtnDelIcon);
    iconRow->addWidget(IconPreview);
    iconRow->addLayout(iconButtons);
    iconRow->addStretch();
    leftColumn->addWidget(GroupBox5);
    lower->addLayout(leftColumn);

    PreviewGroupBox = new QGroupBox(QStringLiteral("预览"), this);
    auto *previewLayout = new QVBoxLayout(PreviewGroupBox);
    BackgroundPreview = new QLabel(PreviewGroupBox);
    BackgroundPreview->setFixedSize(220, 150);
    // Hidden on a blank page, it keeps its place: the group keeps its size.
    QSizePolicy keep = BackgroundPreview->sizePolicy();
    keep.setRetainSizeWhenHidden(true);
    BackgroundPreview->setSizePolicy(keep);
    BackgroundPreview->setAlignment(Qt::AlignCenter);
    previewLayout->addWidget(BackgroundPreview);
    lower->addWidget(PreviewGroupBox);
    root->addLayout(lower);

    auto *buttons = new QHBoxLayout;
    BtnOK = new QPushButton(QStringLiteral("确  定"), this);
    BtnCancel = new QPushButton(QStringLiteral("取  消"), this);
    // A push button in a QDialog is auto-default unless told otherwise, and Return typed in a
    // number box could then press it and end the dialog.
    BtnOK->setAutoDefault(false);
    BtnCancel->setAutoDefault(false);
    buttons->addStretch();
    buttons->addWidget(BtnOK);
    buttons->addWidget(BtnCancel);
    root->addLayout(buttons);

    // A number box takes its value while typing; a text that is no number
    // is refused when the box is left (and again by Save), not at every key.
    const std::pair<QLineEdit *, double TemplateRecord::*> numberBoxes[] = {
        {WidthEdit, &TemplateRecord::pageWidth}, {HeightEdit, &TemplateRecord::pageHeight}, {RatioEdit, &TemplateRecord::zoom}};
    // The captures copy the pointer and the member pointer, because the handlers outlive the local
    // array. One handler thus serves three boxes, each writing its own member of row_.
    for (const auto &[box, member] : numberBoxes) {
        connect(box, &QLineEdit::textChanged, this, [this, box = box, member = member] { numberEdited(box, member, false); });
        connect(box, &QLineEdit::editingFinished, this, [this, box = box, member = member] { numberEdited(box, member, true); });
    }
    for (int i = 0; i < 2; ++i)
        connect(BackgroundKind[i], &QRadioButton::toggled, this, [this, i](bool on) {
            // Switching the kind emits toggled from both buttons, once with false for the one
            // going off. Acting on true alone runs the change once.
            if (on && !loading_)
                chooseBackgroundKind(i);
        });
    connect(CheckPrtBack, &QCheckBox::toggled, this, [this](bool on) {
        if (loading_)
            return;
        row_.printBackground = on;
        changed_ = true;
    });
    connect(CheckBox1, &QCheckBox::toggled, this, [this](bool on) {
        if (loading_)
            return;
        row_.embedded = on;
        // Set here because LoadBackgroundFile() returns early when the path box names no file, and
        // the changed embedding still has to be saved. When there is a file, it is read again so
        // that its bytes are taken into row_ or dropped.
        changed_ = true;
        LoadBackgroundFile();
    });
    connect(FilePathEdit, &QLineEdit::textChanged, this, [this] {
        if (!loading_)
            LoadBackgroundFile();
    });
    connect(btnEditBuddy, &QToolButton::clicked, this, &TemplatePropertiesDialog::chooseBackgroundFile);
    connect(clrHexBackColor, &QPushButton::clicked, this, [this] {
        const QColor c = QColorDialog::getColor(fromStored(row_.backColor), this);
        // A cancelled colour dialog returns an invalid colour, and the stored one stays.
        if (c.isValid())
            pickBackColor(toStored(c));
    });
    connect(BtnAddIcon, &QPushButton::clicked, this, &TemplatePropertiesDialog::addIcon);
    connect(BtnDelIcon, &QPushButton::clicked, this, &TemplatePropertiesDialog::deleteIcon);
    connect(BtnOK, &QPushButton::clicked, this, [this] {
        if (!Save())
            return;
        // accept() leads to done(), which would otherwise ask about changes that have just been
        // saved. When Save() fails, the dialog stays open with changed_ still set.
        changed_ = false;
        accept();
    });
    connect(BtnCancel, &QPushButton::clicked, this, [this] {
        // Cleared before reject(), not after it: done() may still save on a Yes, and Save() then
        // sets it to true for a new template.
        ResultDlg = false;
        reject();
    });
}

void TemplatePropertiesDialog::LoadTemplateProps()
{
    ResultDlg = false;
    std::optional<TemplateRecord> stored;
    const bool existing = mode_ == kTemplatePropertiesMode;
    if (existing) {
        try {
            stored = loadTemplate(connection_, name_);
        } catch (const db::DbError &e) {
            ui::error(e, this);
        }
    }
    // A counter, since refillPicturePage() raises and lowers it again inside this block; a plain
    // flag would be off after that call. Without it, filling the boxes would run the edit
    // handlers, which write to row_ and read the background file again.
    ++loading_;
    // A new template: nothing reaches the database before Save. A template
    // to edit that cannot be read is shown with the defaults, and saving
    // it reports that it does not exist.
    isNew_ = !existing;
    row_ = stored ? *stored : newTemplate(folder_, name_);
    if (stored) {
        WidthEdit->setText(num::numberToText(row_.pageWidth));
        HeightEdit->setText(num::numberToText(row_.pageHeight));
        RatioEdit->setText(num::numberToText(row_.zoom));
        // The muted toggled signal does not reach chooseBackgroundKind(), so the fitting preview
        // is filled here. For a blank page the picture widgets are left alone until the user
        // switches to a picture, when refillPicturePage() sets them from row_.
        if (row_.blankPage) {
            BackgroundKind[1]->setChecked(true);
            showIconBytes(row_.icon);
        } else {
            BackgroundKind[0]->setChecked(true);
            refillPicturePage();
        }
    }
    showColour();
    applyEnablement();
    --loading_;
    changed_ = false;
}

void TemplatePropertiesDialog::applyEnablement()
{
    // Print option and preview belong to a picture page, icon buttons and colour to a blank one.
    // The path and embedding boxes are not touched here, so a path can also be entered while the
    // page is blank.
    const bool picture = !row_.blankPage;
    CheckPrtBack->setEnabled(picture);
    PreviewGroupBox->setEnabled(picture);
    BackgroundPreview->setVisible(picture);
    GroupBox5->setEnabled(!picture);
    BtnAddIcon->setEnabled(!picture);
    BtnDelIcon->setEnabled(!picture);
    clrHexBackColor->setEnabled(!picture);
}

void TemplatePropertiesDialog::refillPicturePage()
{
    // Muted because setting the path would otherwise call LoadBackgroundFile(), which replaces the
    // picture data in row_ and marks the dialog as changed just for showing it.
    ++loading_;
    CheckBox1->setChecked(row_.embedded);
    RatioEdit->setText(num::numberToText(row_.zoom));
    CheckPrtBack->setChecked(row_.printBackground);
    // An embedded picture is shown from the bytes in row_ and needs no file. A linked one is read
    // from its path, and when that file is gone the previews are emptied instead of keeping an
    // earlier picture.
    if (row_.embedded) {
        if (!row_.backgroundPicture.isEmpty())
            showBackgroundBytes(row_.backgroundPicture);
        else
            clearBackgroundPreview();
    } else {
        FilePathEdit->setText(row_.filePath);
        if (QFileInfo(row_.filePath).isFile())
            showBackgroundFile(row_.filePath);
        else
            clearBackgroundPreview();
    }
    --loading_;
}

void TemplatePropertiesDialog::chooseBackgroundKind(int index)
{
    // Index 1 is the blank page. This comes first because applyEnablement() reads it. The picture,
    // colour and icon in row_ all survive the switch, so switching back shows them again.
    row_.blankPage = index == 1;
    // After a click the button is already checked; this covers a direct call. Muting keeps the
    // toggled signal from entering this method a second time.
    if (BackgroundKind[index] && !BackgroundKind[index]->isChecked()) {
        ++loading_;
        BackgroundKind[index]->setChecked(true);
        --loading_;
    }
    applyEnablement();
    if (row_.blankPage) {
        showColour();
        showIconBytes(row_.icon);
    } else {
        refillPicturePage();
    }
    changed_ = true;
}

bool TemplatePropertiesDialog::numberEdited(QLineEdit *box, double TemplateRecord::*member, bool refuse)
{
    if (loading_)
        return true;
    // While typing, a text that is no number is passed over silently and the member keeps its last
    // good value. The box and row_ can therefore differ for a while, which is why Save() checks
    // the texts again.
    const std::optional<double> value = num::toNumber(box->text());
    if (!value) {
        if (refuse) {
            ui::warn(kMsgEnterNumber, this);
            box->setFocus();
        }
        return false;
    }
    // Leaving the box only checks it: the typing before took the value. The
    // box that holds the focus when the dialog opens is left by any click
    // elsewhere, 取消 included, which changes nothing.
    if (refuse)
        return true;
    // The limits given to UpDown bind its buttons alone; a typed number is taken as it is.
    row_.*member = *value;
    changed_ = true;
    return true;
}

void TemplatePropertiesDialog::pickBackColor(qint64 colour)
{
    row_.backColor = colour;
    showColour();
    changed_ = true;
}

void TemplatePropertiesDialog::showColour()
{
    const QColor c = fromStored(row_.backColor);
    clrHexBackColor->setText(c.name().toUpper());
    // The text colour follows the lightness, which runs from 0 to 255, so that the colour code
    // stays readable: white on navy (lightness 64), black on white (255).
    clrHexBackColor->setStyleSheet(QStringLiteral("background-color: %1; color: %2;")
                                       .arg(c.name(), c.lightness() < 128 ? QStringLiteral("white")
                                                                          : QStringLiteral("black")));
}

void TemplatePropertiesDialog::LoadBackgroundFile()
{
    const QString path = FilePathEdit->text();
    const QFileInfo info(path);
    // This runs at each change of the path box. A half-typed path usually names no file, and then
    // the record and the previews stay as they were, without a message.
    if (path.isEmpty() || !info.isFile())
        return;
    const std::optional<QByteArray> bytes = picture::readPictureFile(path);
    if (!bytes) {
        // The shift by 20 bits turns the limit from bytes into whole megabytes for the message.
        ui::error(QStringLiteral("无法读取文件“%1”：只能使用不超过 %2 MB 的图片文件。")
                      .arg(path)
                      .arg(picture::kMaxPictureFileBytes >> 20),
                  this);
        return;
    }
    row_.filePath = path;
    showBackgroundBytes(*bytes);
    QBuffer buffer;
    // The data has to be set before the buffer is opened, as QBuffer ignores setData() while open.
    // The reader does not own the buffer, which is declared first and so outlives it.
    buffer.setData(*bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    const QSize size = reader.size();
    // An invalid size means that the reader could not tell the dimensions; they are then stored as
    // 0 by 0.
    row_.pixelWidth = size.isValid() ? size.width() : 0;
    row_.pixelHeight = size.isValid() ? size.height() : 0;
    // The bytes go into the record only for an embedded picture on a picture page. Otherwise they
    // are dropped and the record refers to the file by its path.
    if (CheckBox1->isChecked() && BackgroundKind[0]->isChecked()) {
        const QString question = embedSizeQuestion(bytes->size());
        if (!question.isEmpty() &&
            ui::msgBox(question, ui::Buttons::YesNo, ui::Icon::Question, ui::kAppTitle, this) != ui::Answer::Yes)
            return;
        row_.backgroundPicture = *bytes;
    } else {
        row_.backgroundPicture = QByteArray();
    }
    changed_ = true;
}

void TemplatePropertiesDialog::chooseBackgroundFile()
{
    ui::FileRequest request;
    request.filter = kBackgroundFilter;
    const std::optional<QString> path = ui::openFileName(request, this);
    if (!path || path->isEmpty())
        return;
    // Setting the text does the loading through textChanged. Choosing the path that is already in
    // the box changes no text, so the file is not read again.
    FilePathEdit->setText(*path);
}

void TemplatePropertiesDialog::addIcon()
{
    ui::FileRequest request;
    request.filter = kIconFilter;
    const std::optional<QString> path = ui::openFileName(request, this);
    if (!path || path->isEmpty())
        return;
    QFile file(*path);
    if (!file.open(QIODevice::ReadOnly)) {
        ui::error(QStringLiteral("无法读取文件“%1”！").arg(*path), this);
        return;
    }
    // The icon is held as the raw bytes of the file, in whatever format it has, and reaches the
    // database with the next Save().
    row_.icon = file.readAll();
    showIconBytes(row_.icon);
    changed_ = true;
}

void TemplatePropertiesDialog::deleteIcon()
{
    IconPreview->clear();
    // An empty array stands for no icon.
    row_.icon = QByteArray();
    changed_ = true;
}

void TemplatePropertiesDialog::showBackgroundFile(const QString &path)
{
    const QPixmap pm = QPixmap::fromImage(picture::loadPictureFile(path));
    showPixmap(BackgroundPreview, pm);
    // On a picture page the icon preview shows the background in small. row_.icon is not touched,
    // so chooseBackgroundKind() can show the icon again when the page turns blank.
    showPixmap(IconPreview, pm);
}

void TemplatePropertiesDialog::showBackgroundBytes(const QByteArray &bytes)
{
    const QPixmap pm = pixmapOfBytes(bytes);
    showPixmap(BackgroundPreview, pm);
    showPixmap(IconPreview, pm);
}

void TemplatePropertiesDialog::clearBackgroundPreview()
{
    BackgroundPreview->clear();
    IconPreview->clear();
}

void TemplatePropertiesDialog::showIconBytes(const QByteArray &bytes) { showPixmap(IconPreview, pixmapOfBytes(bytes)); }

bool TemplatePropertiesDialog::backgroundPreviewShown() const
{
    // isHidden() tells whether the label itself was hidden, as applyEnablement() does for a blank
    // page. isVisible() would also be false as long as the dialog is not on the screen.
    return !BackgroundPreview->isHidden() && !BackgroundPreview->pixmap().isNull();
}

bool TemplatePropertiesDialog::iconPreviewShown() const { return !IconPreview->pixmap().isNull(); }

bool TemplatePropertiesDialog::Save()
{
    for (QLineEdit *box : {WidthEdit, HeightEdit, RatioEdit}) {
        // The texts are checked and not row_, which would still hold the last good number behind
        // an unreadable text. isVisibleTo(this) ignores whether the dialog itself is shown, so the
        // check also works before that.
        if (box->isVisibleTo(this) && box->isEnabled() && !num::toNumber(box->text())) {
            ui::warn(kMsgEnterNumber, this);
            box->setFocus();
            return false;
        }
    }
    // The picture and page size checks apply to a picture page alone; a blank page is written
    // without them.
    if (!row_.blankPage) {
        if (CheckBox1->isChecked() && row_.backgroundPicture.isEmpty()) {
            ui::warn(kMsgBackgroundEmpty, this);
            return false;
        }
        if (row_.pageWidth <= 0) {
            ui::warn(kMsgPageWidthNotPositive, this);
            return false;
        }
        if (row_.pageHeight <= 0) {
            ui::warn(kMsgPageHeightNotPositive, this);
            return false;
        }
    }
    TemplateRecord toWrite = row_;
    // With embedding on, the picture travels as bytes and no path is stored. Clearing it in a copy
    // leaves the path in row_ if writing fails and the user goes on editing.
    if (CheckBox1->isChecked())
        toWrite.filePath.clear();
    try {
        if (isNew_)
            createTemplate(connection_, toWrite);
        else
            updateTemplate(connection_, toWrite);
        // Reading the row back puts into row_ what the database really holds; if no row is found,
        // the written values are kept.
        std::optional<TemplateRecord> stored = loadTemplate(connection_, name_);
        row_ = stored ? *stored : toWrite;
    } catch (const db::DbError &e) {
        ui::error(e, this);
        return false;
    }
    if (isNew_) {
        isNew_ = false; // later saves of this showing update the new row
        ResultDlg = true;
    }
    return true;
}

void TemplatePropertiesDialog::done(int result)
{
    // accept(), reject(), Escape and the window's close button all end here. Returning without
    // QDialog::done() keeps the dialog open, which happens on Cancel and when the save asked for
    // fails.
    if (changed_) {
        switch (ui::msgBox(kMsgSavePropertiesChanges, ui::Buttons::YesNoCancel, ui::Icon::Information, ui::kAppTitle,
                           this)) {
        case ui::Answer::Yes:
            if (!Save())
                return;
            break;
        case ui::Answer::No:
            break;
        default:
            return;
        }
        changed_ = false;
    }
    connection_.close();
    // The result is passed on as it came: 取消 answered with Yes saves and still returns Rejected. A
    // caller learns from ResultDlg that a new template was created.
    QDialog::done(result);
}

} // namespace tw::templates
