#pragma once

// The two CAT protocols of the transceiver link, as bytes: Icom CI-V frames
//   FE FE <to> <from> <command> [data] FD       (the controller is E0; frequencies are five bytes
//                                                of packed BCD, least significant byte first)
// and the Kenwood texts "FA;" (answer "FA" + the frequency in Hz + ";") and "MD;" (answer "MD" +
// one mode digit + ";"). Answers are given without their end marker (FD, ";"). Frequencies are in
// the link's unit of 100 Hz (14.025 MHz is 140250); modes are the log's mode indexes.

#include <QByteArray>
#include <QList>
#include <QString>
#include <optional>

enum class TCatProtocol { None = 0, Icom = 1, Kenwood = 3 };

// One transceiver of the built-in list.
struct TTrxRecord
{
    QString name;
    TCatProtocol protocol = TCatProtocol::None;
    quint8 address = 0; // CI-V address
};

// The sixteen built-in transceivers in their order, "..." (no protocol) first.
const QList<TTrxRecord> &TrxList();
// The first entry of the list with exactly this name.
std::optional<TTrxRecord> FindTrx(const QString &name);

constexpr quint8 IcomController = 0xE0;
constexpr quint8 IcomReadFrequency = 0x03;
constexpr quint8 IcomReadMode = 0x04;
constexpr quint8 IcomSetFrequency = 0x00;

// FE FE addr E0 command FD.
QByteArray IcomRequest(quint8 address, quint8 command);
// FE FE addr E0 00, then 00, the BCD of f mod 100, of (f mod 10000) div 100, of f div 10000, and
// 00; then FD. The 10 Hz, 1 Hz, 1 GHz and 100 MHz digits go as 0.
QByteArray IcomSetFrequencyFrame(quint8 address, int frequency);
// The frequency of an answer FE FE E0 addr 03 + five BCD bytes (the 10 MHz to 100 Hz digits, so
// 144.300 MHz reads as 443000); nothing for any other answer.
std::optional<int> ParseIcomFrequency(const QByteArray &answer, quint8 address);
// The mode of an answer FE FE E0 addr 04 + mode byte: LSB and USB are SSB, CW, RTTY, FM and AM
// their own, anything else 0; nothing for a frame that is not such an answer.
std::optional<int> ParseIcomMode(const QByteArray &answer, quint8 address);

// "FA00014025000" gives 140250; a rest that is no number gives 0.
int ParseKenwoodFrequency(const QByteArray &answer);
// "MD3" gives CW; 1 and 2 SSB, 3 and 7 CW, 4 FM, 5 AM, 6 RTTY, anything else 0.
int ParseKenwoodMode(const QByteArray &answer);
