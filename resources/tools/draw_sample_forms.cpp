// Draws the background pictures of the supplied account set's sample
// templates: plain generic forms at their true size, 4 pixels to the
// millimetre (the scale of the templates' field positions), with captions,
// rules and boxes around the places where the templates' fields sit.
//   tw_draw_sample_forms <output folder>
// writes cash_cheque.png (240 x 80 mm), transfer_cheque.png (240 x 80 mm)
// and deposit_slip.png (210 x 100 mm).
#include <QDir>
#include <QFont>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPen>
#include <cstdio>

namespace {

constexpr int kPixelsPerMm = 4;

struct Form {
    QImage image;
    QPainter p;
    QColor ink;

    Form(int widthMm, int heightMm, const QColor &paper, const QColor &inkColour)
        : image(widthMm * kPixelsPerMm, heightMm * kPixelsPerMm, QImage::Format_RGB32), ink(inkColour)
    {
        image.fill(paper);
        p.begin(&image);
        p.setRenderHint(QPainter::Antialiasing, false);
        p.setRenderHint(QPainter::TextAntialiasing, true);
        p.setPen(QPen(ink, 1));
    }

    QFont font(int pixels, bool bold = false) const
    {
        QFont f(QStringLiteral("Noto Sans CJK SC"));
        f.setPixelSize(pixels);
        f.setBold(bold);
        return f;
    }
    // A caption right-aligned in the box (x, y, w, h), vertically centred.
    void caption(int x, int y, int w, int h, const char *text, int pixels = 11, Qt::Alignment align = Qt::AlignRight)
    {
        p.setFont(font(pixels));
        p.setPen(ink);
        p.drawText(QRect(x, y, w, h), int(align | Qt::AlignVCenter), QString::fromUtf8(text));
    }
    // Characters stacked top to bottom in a narrow column.
    void column(int x, int y, int w, int h, const char *text)
    {
        const QString t = QString::fromUtf8(text);
        p.setFont(font(11));
        p.setPen(ink);
        const int step = h / int(t.size());
        for (int i = 0; i < t.size(); ++i)
            p.drawText(QRect(x, y + i * step, w, step), Qt::AlignCenter, t.mid(i, 1));
    }
    void rule(int x1, int y, int x2) { p.setPen(QPen(ink, 1)); p.drawLine(x1, y, x2, y); }
    void box(int x, int y, int w, int h, int width = 1)
    {
        p.setPen(QPen(ink, width));
        p.setBrush(Qt::NoBrush);
        p.drawRect(x, y, w, h);
    }
    void dashedColumn(int x, int y1, int y2)
    {
        p.setPen(QPen(ink, 1, Qt::DashLine));
        p.drawLine(x, y1, x, y2);
    }
    QImage finish()
    {
        p.end();
        return image;
    }
};

// A cheque: the stub at the left beyond the perforation, the cheque proper
// with date, bank, payee, account, amount in words and figures and purpose.
QImage cheque(const QColor &paper, const QColor &ink, bool cash)
{
    Form f(240, 80, paper, ink);
    f.box(1, 1, 957, 317, 2);
    f.dashedColumn(232, 4, 316);

    // The stub: a caption over each of its lines.
    f.caption(16, 56, 200, 13, "出票日期", 11, Qt::AlignLeft);
    f.rule(16, 96, 216);
    f.caption(16, 97, 200, 13, "收款人", 11, Qt::AlignLeft);
    f.rule(16, 136, 216);
    f.caption(16, 137, 200, 13, "金  额", 11, Qt::AlignLeft);
    f.rule(16, 176, 216);
    f.caption(16, 196, 200, 13, "用  途", 11, Qt::AlignLeft);
    f.rule(16, 226, 216);
    f.caption(16, 284, 200, 20, "单位主管        会计", 11, Qt::AlignLeft);

    // The cheque proper.
    f.caption(240, 60, 86, 24, "出票日期(大写)");
    f.rule(330, 86, 610);
    f.caption(614, 60, 82, 24, "付款行名称");
    f.rule(700, 86, 940);
    f.caption(240, 92, 86, 24, "收款人");
    f.rule(330, 118, 660);
    f.caption(662, 92, 36, 12, "出票人", 10);
    f.caption(662, 104, 36, 12, "账号", 10);
    f.rule(700, 118, 940);
    f.box(246, 120, 700, 56); // amount row
    f.box(694, 120, 252, 56); // amount in figures
    f.caption(240, 184, 86, 24, "用途");
    f.rule(330, 210, cash ? 570 : 600);
    if (!cash) {
        f.caption(604, 184, 92, 24, "支付密码");
        f.rule(700, 210, 940);
    }
    f.caption(250, 224, 440, 20, "上列款项请从我账户内支付", 11, Qt::AlignLeft);
    f.caption(250, 250, 200, 20, "出票人签章", 11, Qt::AlignLeft);
    f.p.setPen(QPen(ink, 1, Qt::DotLine));
    f.p.drawRect(250, 272, 300, 40);
    f.caption(700, 262, 240, 20, "复核            记账", 11, Qt::AlignLeft);
    f.caption(600, 296, 340, 14, cash ? "本支票付款期限十天" : "本支票仅用于转账", 9, Qt::AlignRight);
    return f.finish();
}

// A bank deposit slip: drawer and payee blocks side by side, amount in
// words and figures, bill kind and count, the bank's stamp box.
QImage depositSlip()
{
    Form f(210, 100, QColor(255, 255, 255), QColor(176, 40, 48));
    f.box(1, 1, 837, 397, 2);
    f.caption(280, 52, 36, 24, "日期");
    f.rule(320, 78, 520);

    // Two blocks of three rows: 全称, 账号, 开户银行.
    f.box(4, 86, 832, 96);
    for (int y : {118, 150})
        f.rule(4, y, 836);
    f.p.drawLine(20, 86, 20, 182);
    f.p.drawLine(96, 86, 96, 182);
    f.p.drawLine(412, 86, 412, 182);
    f.p.drawLine(436, 86, 436, 182);
    f.p.drawLine(516, 86, 516, 182);
    f.column(4, 90, 16, 88, "出票人");
    f.column(414, 90, 22, 88, "收款人");
    const char *rows[3] = {"全  称", "账  号", "开户银行"};
    for (int i = 0; i < 3; ++i) {
        f.caption(22, 86 + i * 32, 72, 32, rows[i], 11, Qt::AlignCenter);
        f.caption(438, 86 + i * 32, 76, 32, rows[i], 11, Qt::AlignCenter);
    }

    // Amount: in words at the left, in figures in its own box.
    f.box(4, 186, 832, 54);
    f.p.drawLine(96, 186, 96, 240);
    f.caption(22, 186, 72, 54, "人民币\n(大写)", 11, Qt::AlignCenter);
    f.box(552, 186, 284, 54);

    // Bill kind and count, the check mark.
    f.box(4, 244, 832, 36);
    f.caption(20, 244, 76, 36, "票据种类", 11, Qt::AlignCenter);
    f.caption(310, 244, 86, 36, "票据张数", 11, Qt::AlignCenter);
    f.caption(624, 244, 80, 36, "已核对", 11, Qt::AlignLeft);

    // Footer: the bank's stamp and the clerks.
    f.p.setPen(QPen(f.ink, 1, Qt::DotLine));
    f.p.drawRect(560, 292, 268, 96);
    f.caption(560, 292, 268, 20, "收款人开户银行签章", 11, Qt::AlignCenter);
    f.caption(20, 360, 400, 20, "复核            记账", 11, Qt::AlignLeft);
    return f.finish();
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() != 2) {
        std::fprintf(stderr, "usage: tw_draw_sample_forms <output folder>\n");
        return 2;
    }
    const QDir out(args[1]);
    if (!QDir().mkpath(out.path())) {
        std::fprintf(stderr, "cannot create %s\n", qPrintable(out.path()));
        return 1;
    }
    const struct {
        const char *name;
        QImage image;
    } forms[] = {
        {"cash_cheque.png", cheque(QColor(253, 247, 232), QColor(150, 96, 40), true)},
        {"transfer_cheque.png", cheque(QColor(238, 247, 240), QColor(40, 110, 80), false)},
        {"deposit_slip.png", depositSlip()},
    };
    int failures = 0;
    for (const auto &form : forms) {
        const QString path = out.filePath(QString::fromLatin1(form.name));
        if (!form.image.save(path, "PNG")) {
            std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
            ++failures;
        }
    }
    return failures == 0 ? 0 : 1;
}
