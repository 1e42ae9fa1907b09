<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en_US" sourcelanguage="ru_RU">
<context>
    <name>TConditions</name>
    <message>
        <source>не сокращение (буквы)</source>
        <extracomment>What the received exchange must be, shown after &quot;ожидается&quot; (expected)</extracomment>
        <translation>not an abbreviation (letters)</translation>
    </message>
    <message>
        <source>сокращение (буквы)</source>
        <translation>an abbreviation (letters)</translation>
    </message>
    <message>
        <source>не число</source>
        <translation>not a number</translation>
    </message>
    <message>
        <source>число</source>
        <translation>a number</translation>
    </message>
</context>
<context>
    <name>TContestFile</name>
    <message>
        <source>В файле контеста %1 (контест %2) подтур p%3=&quot;%4&quot;: неверное время; нужно чч:мм/чч:мм.</source>
        <translation>In the contest file %1 (contest %2), sub-round p%3=&quot;%4&quot;: invalid time; hh:mm/hh:mm is needed.</translation>
    </message>
</context>
<context>
    <name>TExchange</name>
    <message>
        <source>Номер &quot;%1&quot; в переданном номере &quot;%2&quot; последней связи не является числом.</source>
        <translation>The number &quot;%1&quot; in the sent exchange &quot;%2&quot; of the last QSO is not a number.</translation>
    </message>
</context>
<context>
    <name>TMultipliers</name>
    <message>
        <source>зона CQ %1-%2</source>
        <translation>CQ zone %1-%2</translation>
    </message>
    <message>
        <source>зона ITU %1-%2</source>
        <translation>ITU zone %1-%2</translation>
    </message>
    <message>
        <source>зона CQ</source>
        <extracomment>The kinds of multiplier, each followed by its value (&quot;зона CQ 14&quot;, &quot;страна DL&quot;)</extracomment>
        <translation>CQ zone</translation>
    </message>
    <message>
        <source>зона ITU</source>
        <translation>ITU zone</translation>
    </message>
    <message>
        <source>страна</source>
        <translation>country</translation>
    </message>
    <message>
        <source>область</source>
        <translation>oblast</translation>
    </message>
    <message>
        <source>префикс</source>
        <translation>prefix</translation>
    </message>
    <message>
        <source>позывной</source>
        <translation>call</translation>
    </message>
    <message>
        <source>множитель</source>
        <translation>multiplier</translation>
    </message>
    <message>
        <source> или </source>
        <translation> or </translation>
    </message>
    <message>
        <source>Принятый номер &quot;%1&quot; неполон: ожидается %2.</source>
        <translation>The received exchange &quot;%1&quot; is incomplete: %2 expected.</translation>
    </message>
    <message>
        <source>Принятый номер &quot;%1&quot;: &quot;%2&quot; не годится, ожидается %3.</source>
        <translation>The received exchange &quot;%1&quot;: &quot;%2&quot; does not fit, %3 expected.</translation>
    </message>
</context>
<context>
    <name>TNeededMultipliers</name>
    <message>
        <source>Зоны CQ</source>
        <translation>CQ zones</translation>
    </message>
    <message>
        <source>Зоны ITU</source>
        <translation>ITU zones</translation>
    </message>
    <message>
        <source>Страны</source>
        <translation>Countries</translation>
    </message>
    <message>
        <source>Области</source>
        <translation>Oblasts</translation>
    </message>
    <message>
        <source>Префиксы</source>
        <translation>Prefixes</translation>
    </message>
    <message>
        <source>Позывные</source>
        <translation>Calls</translation>
    </message>
    <message>
        <source>Множители</source>
        <translation>Multipliers</translation>
    </message>
</context>
<context>
    <name>TRules</name>
    <message>
        <source>Вид работы %1 в этом контесте не засчитывается: связь ничего не даст.</source>
        <translation>Mode %1 does not count in this contest: the QSO is worth nothing.</translation>
    </message>
    <message>
        <source>Такая связь в этом контесте не засчитывается: она ничего не даст.</source>
        <translation>Such a QSO does not count in this contest: it is worth nothing.</translation>
    </message>
    <message>
        <source>бонус: </source>
        <extracomment>In front of a bonus value the QSO would bring (&quot;бонус: позывной UA3ABC&quot;)</extracomment>
        <translation>bonus: </translation>
    </message>
</context>
<context>
    <name>TRulesHolder</name>
    <message>
        <source>Настройка %1 не прочитана (%2), взято 0.</source>
        <translation>Setting %1 not read (%2); 0 is used.</translation>
    </message>
    <message>
        <source>Не удалось прочитать из базы данных, какой контест выбран.</source>
        <translation>Could not read from the database which contest is chosen.</translation>
    </message>
    <message>
        <source>Имя файла контеста &quot;%1&quot; недопустимо.</source>
        <translation>The contest file name &quot;%1&quot; is not allowed.</translation>
    </message>
    <message>
        <source>Правила контеста не загружены: очки и множители не считаются.</source>
        <translation>Contest rules not loaded: points and multipliers are not counted.</translation>
    </message>
</context>
<context>
    <name>TScoring</name>
    <message>
        <source>Номер квадрата &quot;%1&quot; не подходит для подсчета очков: нужны цифра столбца и номер строки от 0 до %2 (например 512).</source>
        <translation>The square number &quot;%1&quot; cannot be scored: a column digit and a row number from 0 to %2 are needed (for example 512).</translation>
    </message>
    <message>
        <source>Номер зоны &quot;%1&quot; не подходит для подсчета очков: нужно число от 1 до 7.</source>
        <translation>The zone number &quot;%1&quot; cannot be scored: a number from 1 to 7 is needed.</translation>
    </message>
    <message>
        <source>Координаты &quot;%1&quot; не подходят для подсчета очков: нужны широта от 0 до 90 с буквой N или S и долгота от 0 до 180 с буквой O или W (например 55N37O).</source>
        <translation>The coordinates &quot;%1&quot; cannot be scored: a latitude from 0 to 90 with the letter N or S and a longitude from 0 to 180 with the letter O or W are needed (for example 55N37O).</translation>
    </message>
    <message>
        <source>QTH-локатор &quot;%1&quot; не подходит для подсчета очков: нужны 4 или 6 знаков (например KO85).</source>
        <translation>The locator &quot;%1&quot; cannot be scored: 4 or 6 characters are needed (for example KO85).</translation>
    </message>
</context>
<context>
    <name>TXmlTree</name>
    <message>
        <source>Не удалось прочитать файл %1: %2.</source>
        <translation>Could not read the file %1: %2.</translation>
    </message>
    <message>
        <source>Файл %1 слишком большой: %2 байт.</source>
        <translation>The file %1 is too large: %2 bytes.</translation>
    </message>
    <message>
        <source>Файл %1 слишком большой.</source>
        <translation>The file %1 is too large.</translation>
    </message>
    <message>
        <source>слишком глубокая вложенность элементов</source>
        <translation>elements nested too deeply</translation>
    </message>
    <message>
        <source>Файл %1 не является правильным XML: %2 (строка %3, позиция %4).</source>
        <translation>The file %1 is not well-formed XML: %2 (line %3, column %4).</translation>
    </message>
    <message>
        <source>В файле %1 нет корневого элемента.</source>
        <translation>The file %1 has no root element.</translation>
    </message>
</context>
</TS>
