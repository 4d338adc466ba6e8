// LibreOffice Impress as a real client of the templates: it converts every
// template to PDF and to a picture of its sample slide, and what it draws must
// look like the preview the catalog shows.

#include "catalogpictures.h"
#include "catalogtable.h"
#include "colourdistance.h"

#include "templates/catalog.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QUrl>
#include <QtTest>

namespace {

const QString BuildDir = QStringLiteral(TAMBERLYN_BUILD_DIR);

// How far a rendering may stand from its preview. Both are drawn from the same
// shapes, so what remains is anti-aliasing, JPEG noise, font rendering and text
// set a pixel or two apart: across the eighteen designs that measures 1.3 to
// 7.1 (the highest are the designs with many translucent overlapping edges,
// the swirl and the fence). Two different designs stand 31 and more apart.
// 12 leaves room above the worst noise seen and stays far below the distance
// at which a rendering would look like some other design, or like ours
// without its background.
constexpr double Threshold = 12.0;

bool run(const QString &program, const QStringList &args, int timeoutMs, QString *output)
{
    QProcess p;
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(program, args);
    const bool ok = p.waitForFinished(timeoutMs);
    *output = QString::fromLocal8Bit(p.readAll());
    if (!ok) {
        p.kill();
        p.waitForFinished();
        *output += p.errorString();
        return false;
    }
    return p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
}

} // namespace

class TestLibreOffice : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void rendersLikeThePreview_data();
    void rendersLikeThePreview();

private:
    QTemporaryDir m_dir;
    QList<CatalogPicture> m_pictures;
};

void TestLibreOffice::initTestCase()
{
    QString soffice = QStandardPaths::findExecutable(QStringLiteral("soffice"));
    if (soffice.isEmpty())
        soffice = QStandardPaths::findExecutable(QStringLiteral("libreoffice"));
    if (soffice.isEmpty())
        QSKIP("LibreOffice is not installed");
    QVERIFY(m_dir.isValid());
    m_pictures = CatalogPicturesFromResources();
    QCOMPARE(m_pictures.size(), 18);

    // Plain file names: soffice names its output after its input.
    QDir().mkpath(m_dir.filePath(QStringLiteral("in")));
    QStringList inputs;
    for (const ExpectedCatalogEntry &row : expectedCatalog()) {
        const QString source = BuildDir + QStringLiteral("/generated/potx/%1.potx").arg(QLatin1String(row.name));
        const QString copy = m_dir.filePath(QStringLiteral("in/%1.potx").arg(row.position, 2, 10, QLatin1Char('0')));
        QVERIFY2(QFile::copy(source, copy), qPrintable(source));
        inputs.append(copy);
    }
    const QString profile = QUrl::fromLocalFile(m_dir.filePath(QStringLiteral("profile"))).toString();
    for (const char *format : {"pdf", "png"}) {
        QString output;
        QStringList args = {QStringLiteral("-env:UserInstallation=") + profile,
                            QStringLiteral("--headless"),
                            QStringLiteral("--norestore"),
                            QStringLiteral("--convert-to"),
                            QLatin1String(format),
                            QStringLiteral("--outdir"),
                            m_dir.filePath(QLatin1String(format))};
        args += inputs;
        QVERIFY2(run(soffice, args, 300000, &output), qPrintable(output));
    }
}

void TestLibreOffice::rendersLikeThePreview_data()
{
    QTest::addColumn<int>("position");
    for (const ExpectedCatalogEntry &row : expectedCatalog())
        QTest::newRow(row.name) << row.position;
}

void TestLibreOffice::rendersLikeThePreview()
{
    QFETCH(int, position);
    const QString stem = QStringLiteral("%1").arg(position, 2, 10, QLatin1Char('0'));
    const QImage preview = QImage::fromData(m_pictures[position - 1].Picture, "jpeg");
    QVERIFY(!preview.isNull());

    // The picture LibreOffice draws of the sample slide.
    const QImage png(m_dir.filePath(QStringLiteral("png/%1.png").arg(stem)));
    QVERIFY2(!png.isNull(), "LibreOffice wrote no picture");
    QCOMPARE(png.width() * 3, png.height() * 4); // 4:3
    const double pngDistance = colourDistance(png, preview);

    // The PDF: one page, drawn again by poppler.
    const QString pdf = m_dir.filePath(QStringLiteral("pdf/%1.pdf").arg(stem));
    QFile pdfFile(pdf);
    QVERIFY2(pdfFile.open(QIODevice::ReadOnly), "LibreOffice wrote no PDF");
    QVERIFY(pdfFile.read(5) == "%PDF-");
    double pdfDistance = -1;
    const QString pdftoppm = QStandardPaths::findExecutable(QStringLiteral("pdftoppm"));
    if (!pdftoppm.isEmpty()) {
        QString output;
        const QString prefix = m_dir.filePath(QStringLiteral("pdf/%1-page").arg(stem));
        QVERIFY2(run(pdftoppm,
                     {QStringLiteral("-png"), QStringLiteral("-r"), QStringLiteral("48"), QStringLiteral("-singlefile"),
                      pdf, prefix},
                     60000, &output),
                 qPrintable(output));
        const QImage page(prefix + QStringLiteral(".png"));
        QVERIFY(!page.isNull());
        pdfDistance = colourDistance(page, preview);
    }
    qInfo("%s: distance to the preview %.1f (picture), %.1f (PDF)", qPrintable(m_pictures[position - 1].Tag),
          pngDistance, pdfDistance);
    QVERIFY2(pngDistance < Threshold, qPrintable(QStringLiteral("picture distance %1").arg(pngDistance)));
    if (pdfDistance >= 0)
        QVERIFY2(pdfDistance < Threshold, qPrintable(QStringLiteral("PDF distance %1").arg(pdfDistance)));
}

QTEST_GUILESS_MAIN(TestLibreOffice)
#include "tst_libreoffice.moc"
