<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en_US" sourcelanguage="ru_RU">
<context>
    <name>TCatControl</name>
    <message>
        <source>Пропал порт CAT %1: пробую открыть его снова</source>
        <translation>CAT port %1 lost: trying to open it again</translation>
    </message>
    <message>
        <source>Радио не передает CW по CAT</source>
        <translation>The radio does not send CW over CAT</translation>
    </message>
    <message>
        <source>Нет связи с радио по CAT</source>
        <translation>No CAT link to the radio</translation>
    </message>
</context>
<context>
    <name>TCatKeyer</name>
    <message>
        <source>Радио по CAT</source>
        <translation>Radio over CAT</translation>
    </message>
</context>
<context>
    <name>TCatLink</name>
    <message>
        <source>Не открывается порт CAT </source>
        <translation>Cannot open the CAT port </translation>
    </message>
</context>
<context>
    <name>TCwDaemonKeyer</name>
    <message>
        <source>Адрес cwdaemon не найден: </source>
        <translation>cwdaemon address not found: </translation>
    </message>
    <message>
        <source>cwdaemon недоступен: </source>
        <translation>cwdaemon unreachable: </translation>
    </message>
    <message>
        <source>cwdaemon не отвечает: </source>
        <translation>cwdaemon does not answer: </translation>
    </message>
</context>
<context>
    <name>TCwGenerator</name>
    <message>
        <source>Порт CW не отвечает, передача остановлена: </source>
        <translation>The CW port does not answer, sending stopped: </translation>
    </message>
</context>
<context>
    <name>TCwMessages</name>
    <message>
        <source>Не открывается порт CW </source>
        <translation>Cannot open the CW port </translation>
    </message>
</context>
<context>
    <name>THamlibRig</name>
    <message>
        <source>Не открывается порт CAT </source>
        <translation>Cannot open the CAT port </translation>
    </message>
</context>
<context>
    <name>TKeyer</name>
    <message>
        <source>готов</source>
        <extracomment>The keyer&apos;s state, shown beside its name</extracomment>
        <translation>ready</translation>
    </message>
    <message>
        <source>передает</source>
        <translation>sending</translation>
    </message>
    <message>
        <source>буфер полон</source>
        <translation>buffer full</translation>
    </message>
    <message>
        <source>не отвечает</source>
        <translation>not answering</translation>
    </message>
</context>
<context>
    <name>TKeyerSettings</name>
    <message>
        <source>Порт COM (DTR - ключ, RTS - PTT)</source>
        <translation>COM port (DTR - key, RTS - PTT)</translation>
    </message>
    <message>
        <source>Ключ радио по CAT</source>
        <translation>Radio&apos;s keyer over CAT</translation>
    </message>
</context>
<context>
    <name>TTextKeyer</name>
    <message>
        <source>скорость не передана</source>
        <translation>speed not sent</translation>
    </message>
    <message>
        <source>текст не передан</source>
        <translation>text not sent</translation>
    </message>
</context>
<context>
    <name>TWinKeyer</name>
    <message>
        <source>Не открывается порт WinKeyer %1: %2</source>
        <translation>Cannot open the WinKeyer port %1: %2</translation>
    </message>
    <message>
        <source>WinKeyer на %1 не принимает команды</source>
        <translation>WinKeyer on %1 does not accept commands</translation>
    </message>
    <message>
        <source>WinKeyer на %1 не отвечает</source>
        <translation>WinKeyer on %1 does not answer</translation>
    </message>
    <message>
        <source>WinKeyer на %1 не принимает текст</source>
        <translation>WinKeyer on %1 does not accept text</translation>
    </message>
    <message>
        <source>WinKeyer на %1 пропал</source>
        <translation>WinKeyer on %1 lost</translation>
    </message>
</context>
</TS>
