<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en_US" sourcelanguage="ru_RU">
<context>
    <name>TBoardForm</name>
    <message>
        <location filename="../src/ui/BoardForm.cpp" line="133"/>
        <source>Information board</source>
        <translation>Information board</translation>
    </message>
    <message>
        <location filename="../src/ui/BoardForm.cpp" line="160"/>
        <source>Score/Multi</source>
        <translation>Score/Multi</translation>
    </message>
    <message>
        <location filename="../src/ui/BoardForm.cpp" line="181"/>
        <source>Repeat/Time</source>
        <translation>Repeat/Time</translation>
    </message>
    <message>
        <location filename="../src/ui/BoardForm.cpp" line="270"/>
        <source>Файл стран: </source>
        <translation>Country file: </translation>
    </message>
    <message>
        <location filename="../src/ui/BoardForm.cpp" line="271"/>
        <source>версия не указана</source>
        <translation>version not given</translation>
    </message>
    <message>
        <location filename="../src/ui/BoardForm.cpp" line="339"/>
        <location filename="../src/ui/BoardForm.cpp" line="344"/>
        <source>Всего</source>
        <translation>Total</translation>
    </message>
    <message>
        <location filename="../src/ui/BoardForm.cpp" line="344"/>
        <source>вне</source>
        <extracomment>The row of QSOs made on no band of the contest.</extracomment>
        <translation>out of band</translation>
    </message>
    <message>
        <location filename="../src/ui/BoardForm.cpp" line="353"/>
        <source>QSO по диапазонам</source>
        <translation>QSOs by band</translation>
    </message>
</context>
<context>
    <name>TCabrilioForm</name>
    <message>
        <location filename="../src/ui/CabrilioForm.cpp" line="41"/>
        <source>Cabrilio</source>
        <translation>Cabrillo</translation>
    </message>
    <message>
        <location filename="../src/ui/CabrilioForm.cpp" line="97"/>
        <source>Сохранить</source>
        <translation>Save</translation>
    </message>
</context>
<context>
    <name>TClusterForm</name>
    <message>
        <location filename="../src/ui/ClusterForm.cpp" line="47"/>
        <source>DX Cluster</source>
        <translation>DX Cluster</translation>
    </message>
    <message>
        <location filename="../src/ui/ClusterForm.cpp" line="54"/>
        <source>Connected</source>
        <translation>Connected</translation>
    </message>
    <message>
        <location filename="../src/ui/ClusterForm.cpp" line="60"/>
        <source>Disconnected</source>
        <translation>Disconnected</translation>
    </message>
    <message>
        <location filename="../src/ui/ClusterForm.cpp" line="102"/>
        <location filename="../src/ui/ClusterForm.cpp" line="193"/>
        <source>Connect</source>
        <translation>Connect</translation>
    </message>
    <message>
        <location filename="../src/ui/ClusterForm.cpp" line="126"/>
        <source>skimmer</source>
        <translation>skimmer</translation>
    </message>
    <message>
        <location filename="../src/ui/ClusterForm.cpp" line="129"/>
        <source>off qso</source>
        <translation>off qso</translation>
    </message>
    <message>
        <location filename="../src/ui/ClusterForm.cpp" line="131"/>
        <source>Bandmap</source>
        <translation>Band map</translation>
    </message>
    <message>
        <location filename="../src/ui/ClusterForm.cpp" line="193"/>
        <source>Disconnect</source>
        <translation>Disconnect</translation>
    </message>
    <message>
        <location filename="../src/ui/ClusterForm.cpp" line="204"/>
        <source>Не выбран адрес кластера.</source>
        <translation>No cluster address chosen.</translation>
    </message>
    <message>
        <location filename="../src/ui/ClusterForm.cpp" line="210"/>
        <source>Connecting to %1:%2</source>
        <translation>Connecting to %1:%2</translation>
    </message>
</context>
<context>
    <name>TCwGenForm</name>
    <message>
        <location filename="../src/ui/CwGenForm.cpp" line="62"/>
        <source>CW Generator</source>
        <translation>CW Generator</translation>
    </message>
    <message>
        <location filename="../src/ui/CwGenForm.cpp" line="79"/>
        <source>Test</source>
        <translation>Test</translation>
    </message>
    <message>
        <location filename="../src/ui/CwGenForm.cpp" line="168"/>
        <source>не выбран CW порт (Настройка, страница CW).</source>
        <translation>no CW port chosen (Setup, CW page).</translation>
    </message>
    <message>
        <location filename="../src/ui/CwGenForm.cpp" line="217"/>
        <source>нет связи с радио по CAT.</source>
        <translation>no CAT link to the radio.</translation>
    </message>
    <message>
        <location filename="../src/ui/CwGenForm.cpp" line="379"/>
        <source>Редактор CW сообщений</source>
        <translation>CW message editor</translation>
    </message>
    <message>
        <location filename="../src/ui/CwGenForm.cpp" line="379"/>
        <source>Сообщение</source>
        <translation>Message</translation>
    </message>
    <message>
        <location filename="../src/ui/CwGenForm.h" line="50"/>
        <source>CW не передается: </source>
        <translation>CW not sent: </translation>
    </message>
</context>
<context>
    <name>TErmakForm</name>
    <message>
        <location filename="../src/ui/ErmakForm.cpp" line="47"/>
        <source>Ermak</source>
        <translation>Ermak</translation>
    </message>
    <message>
        <location filename="../src/ui/ErmakForm.cpp" line="57"/>
        <source>Группа :</source>
        <translation>Group:</translation>
    </message>
    <message>
        <location filename="../src/ui/ErmakForm.cpp" line="68"/>
        <source>Закрыть</source>
        <translation>Close</translation>
    </message>
    <message>
        <location filename="../src/ui/ErmakForm.cpp" line="112"/>
        <source>Оператор:</source>
        <translation>Operator:</translation>
    </message>
    <message>
        <location filename="../src/ui/ErmakForm.cpp" line="112"/>
        <source>Тренер:</source>
        <translation>Coach:</translation>
    </message>
    <message>
        <location filename="../src/ui/ErmakForm.cpp" line="137"/>
        <source>Заполнить из <byte value="xd"/>
базы</source>
        <translation>Fill from<byte value="xd"/>
register</translation>
    </message>
    <message>
        <location filename="../src/ui/ErmakForm.cpp" line="139"/>
        <source>Сохранить в <byte value="xd"/>
базе</source>
        <translation>Save to<byte value="xd"/>
register</translation>
    </message>
    <message>
        <location filename="../src/ui/ErmakForm.cpp" line="140"/>
        <source>Очистить</source>
        <translation>Clear</translation>
    </message>
    <message>
        <location filename="../src/ui/ErmakForm.cpp" line="147"/>
        <source>Фамилия</source>
        <translation>Surname</translation>
    </message>
    <message>
        <location filename="../src/ui/ErmakForm.cpp" line="148"/>
        <source>Имя</source>
        <translation>First name</translation>
    </message>
    <message>
        <location filename="../src/ui/ErmakForm.cpp" line="149"/>
        <source>Отчество</source>
        <translation>Patronymic</translation>
    </message>
    <message>
        <location filename="../src/ui/ErmakForm.cpp" line="150"/>
        <source>Год рождения</source>
        <translation>Year of birth</translation>
    </message>
    <message>
        <location filename="../src/ui/ErmakForm.cpp" line="151"/>
        <source>Личный позывной:</source>
        <translation>Personal call:</translation>
    </message>
    <message>
        <location filename="../src/ui/ErmakForm.cpp" line="152"/>
        <source>Спортивный разряд:</source>
        <translation>Sports rank:</translation>
    </message>
    <message>
        <location filename="../src/ui/ErmakForm.cpp" line="153"/>
        <source>Категория радиостанции:</source>
        <translation>Station licence class:</translation>
    </message>
    <message>
        <location filename="../src/ui/ErmakForm.cpp" line="172"/>
        <source>Ф.И.О (для почтовых отправлений)</source>
        <translation>Full name (for postal mail)</translation>
    </message>
    <message>
        <location filename="../src/ui/ErmakForm.cpp" line="173"/>
        <source>Адрес:</source>
        <translation>Address:</translation>
    </message>
    <message>
        <location filename="../src/ui/ErmakForm.cpp" line="175"/>
        <source>Email адрес отправки отчета:</source>
        <translation>Email address to send the report to:</translation>
    </message>
    <message>
        <location filename="../src/ui/ErmakForm.cpp" line="185"/>
        <source>Сохранить в файл</source>
        <translation>Save to file</translation>
    </message>
    <message>
        <location filename="../src/ui/ErmakForm.cpp" line="234"/>
        <source>Сохранить </source>
        <translation>Save </translation>
    </message>
    <message>
        <location filename="../src/ui/ErmakForm.cpp" line="234"/>
        <source> в базе операторов ?</source>
        <translation> in the operator register?</translation>
    </message>
</context>
<context>
    <name>TFormSelCall</name>
    <message>
        <location filename="../src/ui/FormSelCall.cpp" line="17"/>
        <source>Select CALL</source>
        <translation>Select call</translation>
    </message>
    <message>
        <location filename="../src/ui/FormSelCall.cpp" line="19"/>
        <source>OK</source>
        <translation>OK</translation>
    </message>
</context>
<context>
    <name>TLogQsoForm</name>
    <message>
        <location filename="../src/ui/LogQsoForm.cpp" line="36"/>
        <source>Log QSO</source>
        <translation>Log QSO</translation>
    </message>
    <message>
        <location filename="../src/ui/LogQsoForm.cpp" line="64"/>
        <source>Добавить</source>
        <translation>Add</translation>
    </message>
    <message>
        <location filename="../src/ui/LogQsoForm.cpp" line="65"/>
        <source>Изменить</source>
        <translation>Edit</translation>
    </message>
    <message>
        <location filename="../src/ui/LogQsoForm.cpp" line="67"/>
        <source>Удалить</source>
        <translation>Delete</translation>
    </message>
</context>
<context>
    <name>TMainForm</name>
    <message>
        <location filename="../src/ui/MainForm.cpp" line="79"/>
        <source>File</source>
        <translation>File</translation>
    </message>
    <message>
        <location filename="../src/ui/MainForm.cpp" line="79"/>
        <source>Contest, Save, Load</source>
        <translation>Contest, Save, Load</translation>
    </message>
    <message>
        <location filename="../src/ui/MainForm.cpp" line="83"/>
        <source>Setup</source>
        <translation>Setup</translation>
    </message>
    <message>
        <location filename="../src/ui/MainForm.cpp" line="83"/>
        <source>Setup. <byte value="xd"/>
Настройка программы</source>
        <translation>Setup.<byte value="xd"/>
Program settings</translation>
    </message>
    <message>
        <location filename="../src/ui/MainForm.cpp" line="87"/>
        <source>Board</source>
        <translation>Board</translation>
    </message>
    <message>
        <location filename="../src/ui/MainForm.cpp" line="87"/>
        <source>Score board.<byte value="xd"/>
Окно Информации.</source>
        <translation>Score board.<byte value="xd"/>
Information window.</translation>
    </message>
    <message>
        <location filename="../src/ui/MainForm.cpp" line="89"/>
        <source>DX Cluster.<byte value="xd"/>
Кластер.</source>
        <translation>DX Cluster.<byte value="xd"/>
Cluster.</translation>
    </message>
    <message>
        <location filename="../src/ui/MainForm.cpp" line="92"/>
        <source>Gray</source>
        <translation>Gray</translation>
    </message>
    <message>
        <location filename="../src/ui/MainForm.cpp" line="92"/>
        <source>Grayline</source>
        <translation>Grayline</translation>
    </message>
    <message>
        <location filename="../src/ui/MainForm.cpp" line="108"/>
        <source>Новый контест</source>
        <translation>New contest</translation>
    </message>
    <message>
        <location filename="../src/ui/MainForm.cpp" line="119"/>
        <source>Сохранить журнал в ...</source>
        <translation>Save the log to ...</translation>
    </message>
    <message>
        <location filename="../src/ui/MainForm.cpp" line="121"/>
        <source>Cabrilio</source>
        <translation>Cabrillo</translation>
    </message>
    <message>
        <location filename="../src/ui/MainForm.cpp" line="122"/>
        <source>ADIF файл</source>
        <translation>ADIF file</translation>
    </message>
    <message>
        <location filename="../src/ui/MainForm.cpp" line="124"/>
        <source>Загрузить в журнал из ...</source>
        <translation>Load into the log from ...</translation>
    </message>
    <message>
        <location filename="../src/ui/MainForm.cpp" line="126"/>
        <source>из ADIF файла</source>
        <translation>from an ADIF file</translation>
    </message>
    <message>
        <location filename="../src/ui/MainForm.cpp" line="127"/>
        <source>добавить из ADIF файла</source>
        <translation>add from an ADIF file</translation>
    </message>
    <message>
        <location filename="../src/ui/MainForm.cpp" line="129"/>
        <source>Очистить журнал</source>
        <translation>Clear the log</translation>
    </message>
    <message>
        <location filename="../src/ui/MainForm.cpp" line="131"/>
        <source>Недостающие множители</source>
        <translation>Needed multipliers</translation>
    </message>
    <message>
        <location filename="../src/ui/MainForm.cpp" line="134"/>
        <source>Файл истории позывных ...</source>
        <translation>Call history file ...</translation>
    </message>
    <message>
        <location filename="../src/ui/MainForm.cpp" line="138"/>
        <source>Выход</source>
        <translation>Exit</translation>
    </message>
    <message>
        <location filename="../src/ui/MainForm.cpp" line="243"/>
        <source>Файлы ADIF|*.adi</source>
        <translation>ADIF files|*.adi</translation>
    </message>
    <message>
        <location filename="../src/ui/MainForm.cpp" line="263"/>
        <source>
Журнал не сохранен в файле и не изменен.</source>
        <translation>
The log was not saved to a file and was not changed.</translation>
    </message>
    <message>
        <location filename="../src/ui/MainForm.cpp" line="280"/>
        <location filename="../src/ui/MainForm.cpp" line="331"/>
        <source>Журнал связей будет очищен</source>
        <translation>The log will be cleared</translation>
    </message>
    <message>
        <location filename="../src/ui/MainForm.cpp" line="282"/>
        <source><byte value="xd"/>и сохранен в файле<byte value="xd"/></source>
        <translation><byte value="xd"/>and saved to the file<byte value="xd"/></translation>
    </message>
    <message>
        <location filename="../src/ui/MainForm.cpp" line="294"/>
        <source>

Прочитано связей: %1, не прочитано: %2.</source>
        <translation>

QSOs read: %1, not read: %2.</translation>
    </message>
    <message>
        <location filename="../src/ui/MainForm.cpp" line="318"/>
        <source>Добавить связи из файла </source>
        <translation>Add the QSOs of the file </translation>
    </message>
    <message>
        <location filename="../src/ui/MainForm.cpp" line="332"/>
        <source>Журнал связей будет сохранен в файле<byte value="xd"/></source>
        <translation>The log will be saved to the file<byte value="xd"/></translation>
    </message>
    <message>
        <location filename="../src/ui/MainForm.cpp" line="332"/>
        <source><byte value="xd"/>и очищен</source>
        <translation><byte value="xd"/>and cleared</translation>
    </message>
</context>
<context>
    <name>TNeededForm</name>
    <message>
        <location filename="../src/ui/NeededForm.cpp" line="45"/>
        <source>Недостающие множители</source>
        <translation>Needed multipliers</translation>
    </message>
    <message>
        <location filename="../src/ui/NeededForm.cpp" line="67"/>
        <source>Нужные множители из кластера:</source>
        <translation>Needed multipliers from the cluster:</translation>
    </message>
    <message>
        <location filename="../src/ui/NeededForm.cpp" line="174"/>
        <source>сраб.</source>
        <extracomment>Short for &quot;worked&quot;: the multipliers of this band already in the log.</extracomment>
        <translation>wkd</translation>
    </message>
    <message>
        <location filename="../src/ui/NeededForm.cpp" line="181"/>
        <source>%1: нужно %2</source>
        <translation>%1: %2 needed</translation>
    </message>
    <message>
        <location filename="../src/ui/NeededForm.cpp" line="185"/>
        <source>Диапазон %1</source>
        <translation>Band %1</translation>
    </message>
    <message>
        <location filename="../src/ui/NeededForm.cpp" line="186"/>
        <source>: в этом контесте множителей нет</source>
        <translation>: this contest has no multipliers</translation>
    </message>
</context>
<context>
    <name>TNewQsoForm</name>
    <message>
        <location filename="../src/ui/NewQsoForm.cpp" line="69"/>
        <source>New QSO</source>
        <translation>New QSO</translation>
    </message>
    <message>
        <location filename="../src/ui/NewQsoForm.cpp" line="134"/>
        <source>ALT+F1/ALT+F2  Up/Down Band</source>
        <translation>ALT+F1/ALT+F2  Up/Down Band</translation>
    </message>
    <message>
        <location filename="../src/ui/NewQsoForm.cpp" line="140"/>
        <source>ALT+F3 Change MODE</source>
        <translation>ALT+F3 Change MODE</translation>
    </message>
    <message>
        <location filename="../src/ui/NewQsoForm.cpp" line="153"/>
        <source>Alt+R: RUN (зову CQ) / S&amp;P (отвечаю другим).
Enter ведёт связь и передаёт сообщения; Ctrl+Enter: без передачи.</source>
        <translation>Alt+R: RUN (calling CQ) / S&amp;P (answering others).
Enter walks the QSO and sends the messages; Ctrl+Enter: without sending.</translation>
    </message>
    <message>
        <location filename="../src/ui/NewQsoForm.cpp" line="164"/>
        <source>Подтур:</source>
        <extracomment>A sub-round: a part of the contest time in which a station may be worked again.</extracomment>
        <translation>Sub-round:</translation>
    </message>
    <message>
        <location filename="../src/ui/NewQsoForm.h" line="93"/>
        <source>нет ответа</source>
        <translation>no answer</translation>
    </message>
    <message>
        <location filename="../src/ui/NewQsoForm.h" line="94"/>
        <source>Трансивер не отвечает</source>
        <translation>The radio does not answer</translation>
    </message>
</context>
<context>
    <name>TQsoEditForm</name>
    <message>
        <location filename="../src/ui/QsoEditForm.cpp" line="56"/>
        <source>Editor QSO</source>
        <translation>QSO editor</translation>
    </message>
    <message>
        <location filename="../src/ui/QsoEditForm.cpp" line="77"/>
        <source>Сохранить</source>
        <translation>Save</translation>
    </message>
    <message>
        <location filename="../src/ui/QsoEditForm.cpp" line="80"/>
        <source>Отмена</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <location filename="../src/ui/QsoEditForm.cpp" line="92"/>
        <source>Дата:</source>
        <translation>Date:</translation>
    </message>
    <message>
        <location filename="../src/ui/QsoEditForm.cpp" line="93"/>
        <source>Время:</source>
        <translation>Time:</translation>
    </message>
    <message>
        <location filename="../src/ui/QsoEditForm.cpp" line="94"/>
        <source>Позывной:</source>
        <translation>Call:</translation>
    </message>
    <message>
        <location filename="../src/ui/QsoEditForm.cpp" line="95"/>
        <source>Частота:</source>
        <translation>Frequency:</translation>
    </message>
    <message>
        <location filename="../src/ui/QsoEditForm.cpp" line="96"/>
        <source>Модуляция:</source>
        <translation>Mode:</translation>
    </message>
    <message>
        <location filename="../src/ui/QsoEditForm.cpp" line="97"/>
        <source>Переданный номер:</source>
        <translation>Sent exchange:</translation>
    </message>
    <message>
        <location filename="../src/ui/QsoEditForm.cpp" line="98"/>
        <source>Принятый номер:</source>
        <translation>Received exchange:</translation>
    </message>
    <message>
        <location filename="../src/ui/QsoEditForm.cpp" line="99"/>
        <source>Примечание:</source>
        <translation>Note:</translation>
    </message>
</context>
<context>
    <name>TQtPrompts</name>
    <message>
        <location filename="../src/ui/QtPrompts.cpp" line="92"/>
        <source>Выберите файл</source>
        <translation>Choose a file</translation>
    </message>
</context>
<context>
    <name>TReportContext</name>
    <message>
        <location filename="../src/ui/ReportContext.cpp" line="27"/>
        <source>Журнал связей будет сохранен в файле<byte value="xd"/></source>
        <translation>The log will be saved to the file<byte value="xd"/></translation>
    </message>
</context>
<context>
    <name>TScoreSettingsPage</name>
    <message>
        <location filename="../src/ui/ScoreSettingsPage.cpp" line="52"/>
        <source>Табло результатов в реальном времени</source>
        <translation>Real-time scoreboard</translation>
    </message>
    <message>
        <location filename="../src/ui/ScoreSettingsPage.cpp" line="54"/>
        <source>Отправлять счёт</source>
        <translation>Send the score</translation>
    </message>
    <message>
        <location filename="../src/ui/ScoreSettingsPage.cpp" line="56"/>
        <source>Один или несколько адресов http:// или https:// через пробел</source>
        <translation>One or more http:// or https:// addresses, separated by spaces</translation>
    </message>
    <message>
        <location filename="../src/ui/ScoreSettingsPage.cpp" line="73"/>
        <source> мин</source>
        <translation> min</translation>
    </message>
    <message>
        <location filename="../src/ui/ScoreSettingsPage.cpp" line="75"/>
        <source>Адрес:</source>
        <translation>Address:</translation>
    </message>
    <message>
        <location filename="../src/ui/ScoreSettingsPage.cpp" line="76"/>
        <source>Имя пользователя:</source>
        <translation>User name:</translation>
    </message>
    <message>
        <location filename="../src/ui/ScoreSettingsPage.cpp" line="77"/>
        <source>Пароль:</source>
        <translation>Password:</translation>
    </message>
    <message>
        <location filename="../src/ui/ScoreSettingsPage.cpp" line="84"/>
        <source>Отправлять каждые:</source>
        <translation>Send every:</translation>
    </message>
    <message>
        <location filename="../src/ui/ScoreSettingsPage.cpp" line="86"/>
        <source>Страница счёта станции</source>
        <translation>The station&apos;s score page</translation>
    </message>
    <message>
        <location filename="../src/ui/ScoreSettingsPage.cpp" line="88"/>
        <source>Показывать страницу счёта</source>
        <translation>Serve the score page</translation>
    </message>
    <message>
        <location filename="../src/ui/ScoreSettingsPage.cpp" line="93"/>
        <source>Доступна в локальной сети</source>
        <translation>Reachable on the local network</translation>
    </message>
    <message>
        <location filename="../src/ui/ScoreSettingsPage.cpp" line="94"/>
        <source>Без отметки страница видна только на этом компьютере</source>
        <translation>Unchecked, the page is seen on this computer only</translation>
    </message>
    <message>
        <location filename="../src/ui/ScoreSettingsPage.cpp" line="96"/>
        <source>Порт:</source>
        <translation>Port:</translation>
    </message>
    <message>
        <location filename="../src/ui/ScoreSettingsPage.cpp" line="147"/>
        <source>Не указан адрес табло.</source>
        <translation>No scoreboard address given.</translation>
    </message>
    <message>
        <location filename="../src/ui/ScoreSettingsPage.h" line="29"/>
        <source>ТАБЛО</source>
        <translation>SCOREBOARD</translation>
    </message>
</context>
<context>
    <name>TScpForm</name>
    <message>
        <location filename="../src/ui/ScpForm.cpp" line="27"/>
        <source>Check partial</source>
        <translation>Check partial</translation>
    </message>
</context>
<context>
    <name>TSelContForm</name>
    <message>
        <location filename="../src/ui/SelContForm.cpp" line="55"/>
        <source>Select contest</source>
        <translation>Select contest</translation>
    </message>
    <message>
        <location filename="../src/ui/SelContForm.cpp" line="139"/>
        <source>Работа в контесте</source>
        <translation>Operate the contest</translation>
    </message>
    <message>
        <location filename="../src/ui/SelContForm.cpp" line="139"/>
        <source>Писать отчет</source>
        <translation>Write the report</translation>
    </message>
    <message>
        <location filename="../src/ui/SelContForm.cpp" line="142"/>
        <source>Дата и время  первого QSO</source>
        <translation>Date and time of the first QSO</translation>
    </message>
    <message>
        <location filename="../src/ui/SelContForm.cpp" line="168"/>
        <source>CALL:</source>
        <translation>Call:</translation>
    </message>
    <message>
        <location filename="../src/ui/SelContForm.cpp" line="175"/>
        <source>Прочитать положение</source>
        <translation>Read the rules</translation>
    </message>
</context>
<context>
    <name>TSetupForm</name>
    <message>
        <location filename="../src/ui/SetupForm.cpp" line="179"/>
        <source>Чет</source>
        <extracomment>Serial port parity: even, odd, none, mark, space.</extracomment>
        <translation>Even</translation>
    </message>
    <message>
        <location filename="../src/ui/SetupForm.cpp" line="179"/>
        <source>Нечет</source>
        <translation>Odd</translation>
    </message>
    <message>
        <location filename="../src/ui/SetupForm.cpp" line="179"/>
        <location filename="../src/ui/SetupForm.cpp" line="223"/>
        <source>Нет</source>
        <translation>None</translation>
    </message>
    <message>
        <location filename="../src/ui/SetupForm.cpp" line="179"/>
        <source>Маркер</source>
        <translation>Mark</translation>
    </message>
    <message>
        <location filename="../src/ui/SetupForm.cpp" line="179"/>
        <source>Пробел</source>
        <translation>Space</translation>
    </message>
    <message>
        <location filename="../src/ui/SetupForm.cpp" line="182"/>
        <location filename="../src/ui/SetupForm.cpp" line="208"/>
        <source>COM порт:</source>
        <translation>Serial port:</translation>
    </message>
    <message>
        <location filename="../src/ui/SetupForm.cpp" line="183"/>
        <source>Бит в секунду:</source>
        <translation>Bits per second:</translation>
    </message>
    <message>
        <location filename="../src/ui/SetupForm.cpp" line="184"/>
        <source>Биты данных:</source>
        <translation>Data bits:</translation>
    </message>
    <message>
        <location filename="../src/ui/SetupForm.cpp" line="185"/>
        <source>Четность:</source>
        <translation>Parity:</translation>
    </message>
    <message>
        <location filename="../src/ui/SetupForm.cpp" line="186"/>
        <source>Стоповые биты:</source>
        <translation>Stop bits:</translation>
    </message>
    <message>
        <location filename="../src/ui/SetupForm.cpp" line="195"/>
        <source>Адрес и порт cwdaemon, обычно 127.0.0.1:6789</source>
        <translation>Address and port of cwdaemon, usually 127.0.0.1:6789</translation>
    </message>
    <message>
        <location filename="../src/ui/SetupForm.cpp" line="197"/>
        <source>Вес: 50 - точка равна паузе</source>
        <translation>Weight: 50 - a dot equals a space</translation>
    </message>
    <message>
        <location filename="../src/ui/SetupForm.cpp" line="198"/>
        <source> точ.</source>
        <translation> dots</translation>
    </message>
    <message>
        <location filename="../src/ui/SetupForm.cpp" line="200"/>
        <source>Точки сверх обычных трех между знаками (1 - как в старых версиях)</source>
        <translation>Dots beyond the usual three between characters (1 - as in older versions)</translation>
    </message>
    <message>
        <location filename="../src/ui/SetupForm.cpp" line="201"/>
        <location filename="../src/ui/SetupForm.cpp" line="202"/>
        <source> мс</source>
        <translation> ms</translation>
    </message>
    <message>
        <location filename="../src/ui/SetupForm.cpp" line="203"/>
        <source> Гц</source>
        <translation> Hz</translation>
    </message>
    <message>
        <location filename="../src/ui/SetupForm.cpp" line="206"/>
        <source>нет</source>
        <extracomment>The sidetone is off.</extracomment>
        <translation>off</translation>
    </message>
    <message>
        <location filename="../src/ui/SetupForm.cpp" line="207"/>
        <source>Ключ:</source>
        <translation>Keyer:</translation>
    </message>
    <message>
        <location filename="../src/ui/SetupForm.cpp" line="210"/>
        <source>Вес:</source>
        <translation>Weight:</translation>
    </message>
    <message>
        <location filename="../src/ui/SetupForm.cpp" line="211"/>
        <source>Пауза между знаками:</source>
        <translation>Character space:</translation>
    </message>
    <message>
        <location filename="../src/ui/SetupForm.cpp" line="212"/>
        <source>Задержка PTT:</source>
        <translation>PTT lead:</translation>
    </message>
    <message>
        <location filename="../src/ui/SetupForm.cpp" line="213"/>
        <source>Хвост PTT:</source>
        <translation>PTT tail:</translation>
    </message>
    <message>
        <location filename="../src/ui/SetupForm.cpp" line="214"/>
        <source>Самоконтроль:</source>
        <translation>Sidetone:</translation>
    </message>
    <message>
        <location filename="../src/ui/SetupForm.cpp" line="222"/>
        <source>Режим сети</source>
        <translation>Network mode</translation>
    </message>
    <message>
        <location filename="../src/ui/SetupForm.cpp" line="223"/>
        <source>Сервер</source>
        <translation>Server</translation>
    </message>
    <message>
        <location filename="../src/ui/SetupForm.cpp" line="223"/>
        <source>Клиент</source>
        <translation>Client</translation>
    </message>
    <message>
        <location filename="../src/ui/SetupForm.cpp" line="223"/>
        <source>SQL сервер</source>
        <translation>SQL server</translation>
    </message>
    <message>
        <location filename="../src/ui/SetupForm.cpp" line="232"/>
        <source>Общее слово станций команды: сервер принимает только станции, которые его знают. Пусто: без ключа.</source>
        <translation>The team&apos;s shared word: the server accepts only the stations that know it. Empty: no key.</translation>
    </message>
    <message>
        <location filename="../src/ui/SetupForm.cpp" line="234"/>
        <source>Адрес сервера:</source>
        <translation>Server address:</translation>
    </message>
    <message>
        <location filename="../src/ui/SetupForm.cpp" line="235"/>
        <source>Номер станции или позывной:</source>
        <translation>Station number or call:</translation>
    </message>
    <message>
        <location filename="../src/ui/SetupForm.cpp" line="236"/>
        <source>Имя пользователя:</source>
        <translation>User name:</translation>
    </message>
    <message>
        <location filename="../src/ui/SetupForm.cpp" line="237"/>
        <source>Пароль:</source>
        <translation>Password:</translation>
    </message>
    <message>
        <location filename="../src/ui/SetupForm.cpp" line="238"/>
        <source>Ключ команды:</source>
        <translation>Team key:</translation>
    </message>
    <message>
        <location filename="../src/ui/SetupForm.cpp" line="242"/>
        <source>СЕТЬ</source>
        <translation>NETWORK</translation>
    </message>
    <message>
        <location filename="../src/ui/SetupForm.cpp" line="247"/>
        <source>Enter передаёт сообщения на CW</source>
        <translation>Enter sends the messages on CW</translation>
    </message>
    <message>
        <location filename="../src/ui/SetupForm.cpp" line="249"/>
        <source>Enter ведёт связь на SSB (без передачи)</source>
        <translation>Enter walks the QSO on SSB (without sending)</translation>
    </message>
    <message>
        <location filename="../src/ui/SetupForm.cpp" line="257"/>
        <source>Обмен:</source>
        <translation>Exchange:</translation>
    </message>
    <message>
        <location filename="../src/ui/SetupForm.cpp" line="258"/>
        <source>Мой позывной:</source>
        <translation>My call:</translation>
    </message>
    <message>
        <location filename="../src/ui/SetupForm.cpp" line="259"/>
        <source>Его позывной:</source>
        <translation>His call:</translation>
    </message>
    <message>
        <location filename="../src/ui/SetupForm.cpp" line="259"/>
        <source>Повторите (AGN?):</source>
        <translation>Again (AGN?):</translation>
    </message>
    <message>
        <location filename="../src/ui/SetupForm.cpp" line="264"/>
        <source>Alt+R: RUN / S&amp;P. Ctrl+Enter: записать связь без передачи.</source>
        <translation>Alt+R: RUN / S&amp;P. Ctrl+Enter: log the QSO without sending.</translation>
    </message>
    <message>
        <location filename="../src/ui/SetupForm.cpp" line="271"/>
        <source>Сохранить</source>
        <translation>Save</translation>
    </message>
    <message>
        <location filename="../src/ui/SetupForm.cpp" line="274"/>
        <source>Отмена</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <location filename="../src/ui/SetupForm.cpp" line="291"/>
        <source>Как в системе</source>
        <translation>As the system</translation>
    </message>
    <message>
        <location filename="../src/ui/SetupForm.cpp" line="292"/>
        <source>Язык программы: меняется при следующем запуске.</source>
        <translation>The program&apos;s language: it changes at the next start.</translation>
    </message>
    <message>
        <location filename="../src/ui/SetupForm.cpp" line="426"/>
        <source>Порт сейчас не найден в системе</source>
        <translation>The system does not list this port now</translation>
    </message>
    <message>
        <location filename="../src/ui/SetupForm.cpp" line="552"/>
        <source>связь с трансивером (CAT)</source>
        <translation>the link to the radio (CAT)</translation>
    </message>
    <message>
        <location filename="../src/ui/SetupForm.cpp" line="554"/>
        <source>порт CW</source>
        <translation>the CW port</translation>
    </message>
    <message>
        <location filename="../src/ui/SetupForm.cpp" line="557"/>
        <source>ключ CW</source>
        <translation>the CW keyer</translation>
    </message>
    <message>
        <location filename="../src/ui/SetupForm.cpp" line="564"/>
        <source>журнал на SQL сервере</source>
        <translation>the log on the SQL server</translation>
    </message>
    <message>
        <location filename="../src/ui/SetupForm.cpp" line="612"/>
        <source>язык программы</source>
        <translation>the program&apos;s language</translation>
    </message>
    <message>
        <location filename="../src/ui/SetupForm.h" line="76"/>
        <source>Настройка программы</source>
        <translation>Program settings</translation>
    </message>
    <message>
        <location filename="../src/ui/SetupForm.h" line="79"/>
        <source>Настройки сохранены. При следующем запуске программы изменится: </source>
        <translation>Settings saved. At the next start of the program these change: </translation>
    </message>
</context>
<context>
    <name>TUpdateForm</name>
    <message>
        <location filename="../src/ui/UpdateForm.cpp" line="19"/>
        <source>Kordvex  Update</source>
        <translation>Kordvex  Update</translation>
    </message>
</context>
</TS>
