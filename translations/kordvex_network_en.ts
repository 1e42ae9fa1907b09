<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en_US" sourcelanguage="ru_RU">
<context>
    <name>TNetwork</name>
    <message>
        <source>Connected to remote host</source>
        <translation>Connected to remote host</translation>
    </message>
    <message>
        <source>Disconnect remote host</source>
        <translation>Disconnect remote host</translation>
    </message>
    <message>
        <source>Network connection server</source>
        <translation>Network connection server</translation>
    </message>
    <message>
        <source>Connection accepted</source>
        <translation>Connection accepted</translation>
    </message>
    <message>
        <source>Error on send [ to server ]</source>
        <translation>Error on send [ to server ]</translation>
    </message>
    <message>
        <source>Error on send [</source>
        <translation>Error on send [</translation>
    </message>
    <message>
        <source>Ошибка синхронизации журнала<byte value="xd"/>
получить журнал с сервера ?</source>
        <translation>Log synchronisation error<byte value="xd"/>
Get the log from the server?</translation>
    </message>
    <message>
        <source>Очистить журнал ?</source>
        <translation>Clear the log?</translation>
    </message>
    <message>
        <source>Передать журнал на сервер ?</source>
        <translation>Send the log to the server?</translation>
    </message>
    <message>
        <source>Станция %1 предлагает свой журнал.<byte value="xd"/>
Заменить им журнал этой станции (копия текущего будет сохранена) ?</source>
        <translation>Station %1 offers its log.<byte value="xd"/>
Replace this station&apos;s log with it (a copy of the current log will be kept)?</translation>
    </message>
    <message>
        <source>No backup of the log can be written.</source>
        <translation>No backup of the log can be written.</translation>
    </message>
    <message>
        <source>Log saved in </source>
        <translation>Log saved in </translation>
    </message>
</context>
<context>
    <name>TScoreFeed</name>
    <message>
        <source>не указан адрес</source>
        <translation>no address given</translation>
    </message>
    <message>
        <source>Табло: первая отправка в </source>
        <translation>Scoreboard: first post at </translation>
    </message>
    <message>
        <source>Табло: </source>
        <translation>Scoreboard: </translation>
    </message>
    <message>
        <source>&lt;адрес компьютера&gt;</source>
        <translation>&lt;this computer&apos;s address&gt;</translation>
    </message>
    <message>
        <source>Страница счёта: http://%1:%2/</source>
        <translation>Score page: http://%1:%2/</translation>
    </message>
    <message>
        <source>Страница счёта не открыта (порт %1): %2</source>
        <translation>Score page not open (port %1): %2</translation>
    </message>
    <message>
        <source>Обновлено </source>
        <translation>Updated </translation>
    </message>
    <message>
        <source>Табло: счёт отправлен в </source>
        <translation>Scoreboard: score posted at </translation>
    </message>
    <message>
        <source>Табло: не отправлено в %1 (%2); повтор через %3 мин</source>
        <translation>Scoreboard: not posted at %1 (%2); next try in %3 min</translation>
    </message>
</context>
<context>
    <name>TScoreboardSettings</name>
    <message>
        <source>нужен адрес http:// или https://</source>
        <translation>an http:// or https:// address is needed</translation>
    </message>
    <message>
        <source>в адресе нет сервера</source>
        <translation>the address names no server</translation>
    </message>
    <message>
        <source>имя и пароль указываются в своих полях, не в адресе</source>
        <translation>the user name and password go in their own fields, not in the address</translation>
    </message>
    <message>
        <source>Адрес табло №%1: %2</source>
        <translation>Scoreboard address no. %1: %2</translation>
    </message>
</context>
</TS>
