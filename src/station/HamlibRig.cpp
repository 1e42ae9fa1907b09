/*
 * Wraps the Hamlib library as a TCatRig. The library's backends are loaded once, and its model
 * list is gathered and sorted for the TRX list. Each THamlibRig owns one library handle from
 * OpenCatPort to Close. Opening sets the port path, and for serial radios the line settings,
 * before rig_open. The read, set and keying calls then work on the current VFO and pass their
 * result codes to Result, which keeps the CatOn flag and a lasting I/O failure that PortLost
 * reports. Frequencies cross the interface as ints in units of 100 Hz, and modes as the log's mode
 * indices.
 */
#include "HamlibRig.h"

#include "CatProtocol.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <algorithm>
#include <hamlib/rig.h>
#include <mutex>

namespace {

void LoadBackends()
{
    // call_once makes the loading happen a single time, even when the model list and several
    // radios ask for it from different threads.
    static std::once_flag once;
    std::call_once(once, [] {
        // The library talks to stderr unless told not to.
        rig_set_debug(RIG_DEBUG_NONE);
        rig_load_all_backends();
    });
}

int CollectModel(const rig_caps *caps, rig_ptr_t data)
{
    // data is the list that HamlibModels hands to rig_list_foreach.
    auto *models = static_cast<QList<THamlibModel> *>(data);
    // The name is the maker and the model, each trimmed, joined by a blank, as the TRX list shows
    // it.
    const QString name = QString::fromLatin1(caps->mfg_name).trimmed() + QLatin1Char(' ') +
                         QString::fromLatin1(caps->model_name).trimmed();
    models->append({name, int(caps->rig_model)});
    return 1; // go on
}

bool SetConf(RIG *rig, const char *name, const QByteArray &value)
{
    // A setting this backend does not know yields RIG_CONF_END and is skipped, so false means
    // either unknown or refused.
    const token_t token = rig_token_lookup(rig, name);
    return token != RIG_CONF_END && rig_set_conf(rig, token, value.constData()) == RIG_OK;
}

// The library's own error text carries its debugging trace along: the first words suffice.
QString ErrorText(int code)
{
    // Library codes arrive negative, hence the negation; an unlisted code comes out as "error "
    // followed by its positive number.
    switch (-code) {
    case RIG_ETIMEOUT:
        return QStringLiteral("no answer");
    case RIG_EIO:
        return QStringLiteral("input/output error");
    case RIG_ECONF:
        return QStringLiteral("invalid configuration");
    case RIG_EPROTO:
        return QStringLiteral("protocol error");
    default:
        return QStringLiteral("error %1").arg(-code);
    }
}

int ModeOfHamlib(rmode_t mode)
{
    // The tests run in this order and the first matching bit wins; the results are the log's mode
    // indices, 1 being CW as in TCwMessages::CwMode.
    if (mode & (RIG_MODE_LSB | RIG_MODE_USB))
        return 0;
    if (mode & (RIG_MODE_CW | RIG_MODE_CWR))
        return 1;
    if (mode & (RIG_MODE_FM | RIG_MODE_WFM))
        return 2;
    if (mode & (RIG_MODE_RTTY | RIG_MODE_RTTYR))
        return 3;
    if (mode & (RIG_MODE_PSK | RIG_MODE_PSKR))
        return 4;
    if (mode & (RIG_MODE_AM | RIG_MODE_AMS | RIG_MODE_SAM))
        return 5;
    return 0; // as the built-in radios do with modes the log does not know
}

} // namespace

const QList<THamlibModel> &HamlibModels()
{
    // Built once, on first use; stable_sort keeps the library's order among names that differ only
    // in case.
    static const QList<THamlibModel> models = [] {
        LoadBackends();
        QList<THamlibModel> list;
        rig_list_foreach(CollectModel, &list);
        std::stable_sort(list.begin(), list.end(),
                         [](const THamlibModel &a, const THamlibModel &b) {
                             return a.name.compare(b.name, Qt::CaseInsensitive) < 0;
                         });
        return list;
    }();
    return models;
}

std::optional<int> HamlibModelOf(const QString &name)
{
    // An exact, case-sensitive match; with duplicate names the first in sorted order wins.
    for (const THamlibModel &model : HamlibModels())
        if (model.name == name)
            return model.model;
    return std::nullopt;
}

QStringList CatTrxNames()
{
    QStringList names;
    for (const TTrxRecord &trx : TrxList())
        names << trx.name;
    for (const THamlibModel &model : HamlibModels())
        names << model.name;
    return names;
}

THamlibRig::THamlibRig(int model, const TCatPortSettings &settings)
    : m_model(model)
    , m_settings(settings)
{
    LoadBackends();
}

THamlibRig::~THamlibRig()
{
    Close();
}

bool THamlibRig::OpenCatPort(const QString &portName, QString &problem)
{
    problem.clear();
    // Reopening drops any earlier handle first.
    Close();
    // "..." stands for no port: the call returns false with an empty problem, which is not an
    // error.
    if (portName == QLatin1String("..."))
        return false;
    m_rig = rig_init(rig_model_t(m_model));
    if (!m_rig) {
        problem = QCoreApplication::translate("THamlibRig", "Не открывается порт CAT ") + portName;
        return false;
    }
    const rig_port_t type = m_rig->caps->port_type;
    // Radios without a port (the dummy) keep the library's own path.
    if (type != RIG_PORT_NONE && type != RIG_PORT_RPC)
        SetConf(m_rig, "rig_pathname", portName.toLocal8Bit());
    if (type == RIG_PORT_SERIAL) {
        static const char *const parity[] = {"Even", "Odd", "None", "Mark", "Space"};
        SetConf(m_rig, "serial_speed", QByteArray::number(m_settings.speed));
        // Indices 0 to 4 give 4 to 8 data bits, so index 4 is 8 bits; indices out of range are
        // clamped, as is the parity index below.
        SetConf(m_rig, "data_bits", QByteArray::number(4 + std::clamp(m_settings.bitsIndex, 0, 4)));
        SetConf(m_rig, "serial_parity", parity[std::clamp(m_settings.parityIndex, 0, 4)]);
        // The library knows one or two stop bits: 1.5 is taken as two.
        SetConf(m_rig, "stop_bits", m_settings.stopIndex == 0 ? "1" : "2");
    }
    const int code = rig_open(m_rig);
    if (code != RIG_OK) {
        problem = QCoreApplication::translate("THamlibRig", "Не открывается порт CAT ") + portName +
                  QStringLiteral(": ") + ErrorText(code);
        // A handle that failed to open is cleaned up here, so m_rig stays non-null only while the
        // radio is open.
        rig_cleanup(m_rig);
        m_rig = nullptr;
        return false;
    }
    m_open = true;
    m_ioFailed = false;
    // Only a serial radio keeps its device path, so PortLost's file check never applies to a
    // host:port link.
    m_device = m_rig->caps->port_type == RIG_PORT_SERIAL ? portName : QString();
    m_catOn = true;
    return true;
}

void THamlibRig::Close()
{
    if (m_rig) {
        // rig_close runs only after a successful rig_open, while rig_cleanup runs for every handle
        // that rig_init gave.
        if (m_open)
            rig_close(m_rig);
        rig_cleanup(m_rig);
    }
    m_rig = nullptr;
    m_open = false;
    m_catOn = false;
}

void THamlibRig::Result(int code)
{
    // Any failing call clears CatOn until a later call succeeds; an I/O error stays noted until
    // the port is opened again.
    m_catOn = code == RIG_OK;
    if (code == -RIG_EIO)
        m_ioFailed = true;
}

bool THamlibRig::PortLost() const
{
    // The port counts as lost when an I/O error was seen, or when a device path starting with "/"
    // no longer exists, as with an unplugged adapter.
    return m_open &&
           (m_ioFailed || (m_device.startsWith(QLatin1Char('/')) && !QFileInfo::exists(m_device)));
}

int THamlibRig::ReadCatFrequency()
{
    if (!m_open)
        return 0;
    freq_t hz = 0;
    const int code = rig_get_freq(m_rig, RIG_VFO_CURR, &hz);
    Result(code);
    // Frequencies are handed on in units of 100 Hz, so 14,025,000 Hz becomes 140250. Zero means no
    // reading, and the upper bound keeps the result within int.
    if (code != RIG_OK || hz <= 0 || hz / 100 > 2e9)
        return 0;
    return int(hz / 100);
}

int THamlibRig::ReadCatMode()
{
    if (!m_open)
        return 0;
    rmode_t mode = RIG_MODE_NONE;
    pbwidth_t width = 0;
    const int code = rig_get_mode(m_rig, RIG_VFO_CURR, &mode, &width);
    Result(code);
    return code == RIG_OK ? ModeOfHamlib(mode) : 0;
}

void THamlibRig::SetCatFrequency(int frequency)
{
    // Zero means no frequency and is not sent; the product is taken in freq_t, so large values do
    // not overflow int.
    if (!m_open || frequency == 0)
        return;
    Result(rig_set_freq(m_rig, RIG_VFO_CURR, freq_t(frequency) * 100));
}

bool THamlibRig::SendMorse(const QString &text)
{
    // Returns false without sending when the backend has no Morse support.
    if (!m_open || !m_rig->caps->send_morse)
        return false;
    const int code = rig_send_morse(m_rig, RIG_VFO_CURR, text.toLatin1().constData());
    Result(code);
    return code == RIG_OK;
}

bool THamlibRig::StopMorse()
{
    if (!m_open || !m_rig->caps->stop_morse)
        return false;
    const int code = rig_stop_morse(m_rig, RIG_VFO_CURR);
    Result(code);
    return code == RIG_OK;
}

bool THamlibRig::SetKeyerSpeed(int wpm)
{
    // Only radios that declare the keyer speed level are sent one.
    if (!m_open || !rig_has_set_level(m_rig, RIG_LEVEL_KEYSPD))
        return false;
    value_t value{};
    value.i = wpm;
    const int code = rig_set_level(m_rig, RIG_VFO_CURR, RIG_LEVEL_KEYSPD, value);
    Result(code);
    return code == RIG_OK;
}
