<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ru_RU">
<context>
    <name>mwTrap</name>
    <message>
        <source>Kestrix</source>
        <translation>Kestrix</translation>
    </message>
    <message>
        <source>Source</source>
        <translation>Источник</translation>
    </message>
    <message>
        <source>Trap</source>
        <translation>Ловушка</translation>
    </message>
    <message>
        <source>Time</source>
        <translation>Время</translation>
    </message>
    <message>
        <source>Port</source>
        <translation>Порт</translation>
    </message>
    <message>
        <source>Socket</source>
        <translation>Розетка</translation>
    </message>
    <message>
        <source>MAC</source>
        <translation>MAC</translation>
    </message>
    <message>
        <source>IP</source>
        <translation>IP</translation>
    </message>
    <message>
        <source>DNS</source>
        <translation>DNS</translation>
    </message>
    <message>
        <source>OID</source>
        <translation>OID</translation>
    </message>
    <message>
        <source>Value</source>
        <translation>Значение</translation>
    </message>
    <message>
        <source>Unit</source>
        <translation>Устройство</translation>
    </message>
    <message>
        <source>VLAN</source>
        <translation>VLAN</translation>
    </message>
    <message>
        <source>Load %</source>
        <translation>Нагрузка %</translation>
    </message>
    <message>
        <source>Error %</source>
        <translation>Ошибок %</translation>
    </message>
    <message>
        <source>Broadcast %</source>
        <translation>Broadcast %</translation>
    </message>
    <message>
        <source>MCastIn</source>
        <translation>MCastIn</translation>
    </message>
    <message>
        <source>BCastIn</source>
        <translation>BCastIn</translation>
    </message>
    <message>
        <source>UCastIn</source>
        <translation>UCastIn</translation>
    </message>
    <message>
        <source>ErrorIn</source>
        <translation>ErrorIn</translation>
    </message>
    <message>
        <source>MCastOut</source>
        <translation>MCastOut</translation>
    </message>
    <message>
        <source>BCastOut</source>
        <translation>BCastOut</translation>
    </message>
    <message>
        <source>UCastOut</source>
        <translation>UCastOut</translation>
    </message>
    <message>
        <source>ErrorOut</source>
        <translation>ErrorOut</translation>
    </message>
    <message>
        <source>OctetIn</source>
        <translation>OctetIn</translation>
    </message>
    <message>
        <source>OctetOut</source>
        <translation>OctetOut</translation>
    </message>
    <message>
        <source>Speed</source>
        <translation>Speed</translation>
    </message>
    <message>
        <source>Message</source>
        <translation>Сообщение</translation>
    </message>
    <message>
        <source>Monitor</source>
        <translation>Монитор</translation>
    </message>
    <message>
        <source>Messages</source>
        <translation>Сообщения</translation>
    </message>
    <message>
        <source>Only suffix</source>
        <translation>Только суффикс</translation>
    </message>
    <message>
        <source>With the name of MIB</source>
        <translation>С названием MIBа</translation>
    </message>
    <message>
        <source>Full path with details</source>
        <translation>Полный путь с расшивровкой</translation>
    </message>
    <message>
        <source>Full numerical path</source>
        <translation>Полный числовой путь</translation>
    </message>
    <message>
        <source>Read ARP table</source>
        <translation>Перечитать ARP таблицу</translation>
    </message>
    <message>
        <source>Read Socket table</source>
        <translation>Перечитать таблицу розеток</translation>
    </message>
    <message>
        <source>Read MIB from the list</source>
        <translation>Перечитать MIB из списка</translation>
    </message>
    <message>
        <source>Read map table</source>
        <translation>Перечитать таблицу карт</translation>
    </message>
    <message>
        <source>Read table of coordinates</source>
        <translation>Перечитать таблицу координат</translation>
    </message>
    <message>
        <source>Show map</source>
        <translation>Показать карту</translation>
    </message>
    <message>
        <source>Clean</source>
        <translation>Очистить</translation>
    </message>
    <message>
        <source>do not show</source>
        <translation>не показывать</translation>
    </message>
    <message>
        <source>for 1 hour</source>
        <translation>за 1 час</translation>
    </message>
    <message>
        <source>for 2 hours</source>
        <translation>за 2 час</translation>
    </message>
    <message>
        <source>for 6 hours</source>
        <translation>за 6 час</translation>
    </message>
    <message>
        <source>for 12 hours</source>
        <translation>за 12 час</translation>
    </message>
    <message>
        <source>per day</source>
        <translation>за день</translation>
    </message>
    <message>
        <source>during week</source>
        <translation>за неделю</translation>
    </message>
    <message>
        <source>per month</source>
        <translation>за месяц</translation>
    </message>
    <message>
        <source>in a year</source>
        <translation>за год</translation>
    </message>
    <message>
        <source>Enable port</source>
        <translation>Включить порт</translation>
    </message>
    <message>
        <source>Disable port</source>
        <translation>Отключить порт</translation>
    </message>
    <message>
        <source>General...</source>
        <translation>Общие...</translation>
    </message>
    <message>
        <source>Alerts...</source>
        <translation>Оповещения...</translation>
    </message>
    <message>
        <source>OID...</source>
        <translation>OID...</translation>
    </message>
    <message>
        <source>Arp...</source>
        <translation>Arp...</translation>
    </message>
    <message>
        <source>Ports...</source>
        <translation>Порты...</translation>
    </message>
    <message>
        <source>Coordinates...</source>
        <translation>Координаты...</translation>
    </message>
    <message>
        <source>MIB...</source>
        <translation>MIB...</translation>
    </message>
    <message>
        <source>Maps...</source>
        <translation>Карты...</translation>
    </message>
    <message>
        <source>Filters...</source>
        <translation>Фильтры...</translation>
    </message>
    <message>
        <source>Custom commands...</source>
        <translation>Команды пользователя...</translation>
    </message>
    <message>
        <source>Whitelist MAC...</source>
        <translation>Белый список MAC...</translation>
    </message>
    <message>
        <source>Blacklist MAC...</source>
        <translation>Черный список MAC...</translation>
    </message>
    <message>
        <source>Graylist MAC...</source>
        <translation>Серый список MAC...</translation>
    </message>
    <message>
        <source>Search</source>
        <translation>Поиск</translation>
    </message>
    <message>
        <source>Check IP by ARP</source>
        <translation>Проверить IP по ARP</translation>
    </message>
    <message>
        <source>Clear MAC==IP</source>
        <translation>Очистить MAC==IP</translation>
    </message>
    <message>
        <source>Update</source>
        <translation>Обновить</translation>
    </message>
    <message>
        <source>Clear FDB (1)</source>
        <translation>Очистить FDB (1)</translation>
    </message>
    <message>
        <source>Clear FDB (2)</source>
        <translation>Очистить FDB (2)</translation>
    </message>
    <message>
        <source>Restart</source>
        <translation>Перезапустить</translation>
    </message>
    <message>
        <source>All Messages</source>
        <translation>Все сообщения</translation>
    </message>
    <message>
        <source>New Messages</source>
        <translation>Новые сообщения</translation>
    </message>
    <message>
        <source>Unique Messages</source>
        <translation>Уникальные сообщения</translation>
    </message>
    <message>
        <source>Red Messages</source>
        <translation>Красные сообщения</translation>
    </message>
    <message>
        <source>Blue Messages</source>
        <translation>Синие сообщения</translation>
    </message>
    <message>
        <source>Yellow Messages</source>
        <translation>Желтые сообщения</translation>
    </message>
    <message>
        <source>Copy</source>
        <translation>Копировать</translation>
    </message>
    <message>
        <source>View</source>
        <translation>Вид</translation>
    </message>
    <message>
        <source>Graphics</source>
        <translation>Графики</translation>
    </message>
    <message>
        <source>Setting</source>
        <translation>Настройка</translation>
    </message>
    <message>
        <source>%1 sec.</source>
        <translation>%1 сек.</translation>
    </message>
    <message>
        <source>Custom commands</source>
        <translation>Команды пользователя</translation>
    </message>
    <message>
        <source>On port %1 of the devices %2 detected MAC address is not included in the white list: </source>
        <translation>На порту %1 устройства %2 обнаружен MAC адрес не входяший в белый список: </translation>
    </message>
    <message>
        <source>On port %1 of the devices %2 detected MAC address included in the black list: </source>
        <translation>На порту %1 устройства %2 обнаружен MAC входяший в черный список: </translation>
    </message>
    <message>
        <source>Save</source>
        <translation>Сохранить</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Отмена</translation>
    </message>
    <message>
        <source>The file &quot;%1&quot; was not saved: %2</source>
        <translation>Файл &quot;%1&quot; не сохранён: %2</translation>
    </message>
    <message>
        <source>%1: %2. Nothing was saved.</source>
        <translation>%1: %2. Ничего не сохранено.</translation>
    </message>
    <message>
        <source>a line break would end its line in &quot;%1&quot;</source>
        <translation>перевод строки оборвал бы её строку в файле &quot;%1&quot;</translation>
    </message>
    <message>
        <source>&quot;%1&quot; cannot keep the character &quot;%2&quot;</source>
        <translation>файл &quot;%1&quot; не может сохранить символ &quot;%2&quot;</translation>
    </message>
    <message>
        <source>&quot;%1&quot; cannot keep a value that holds &quot;=&quot;</source>
        <translation>&quot;%1&quot; не может сохранить значение, содержащее &quot;=&quot;</translation>
    </message>
    <message>
        <source>Row %1 of the loaded list</source>
        <translation>Строка %1 загружаемого списка</translation>
    </message>
    <message>
        <source>it is empty while the other cells of its row are filled</source>
        <translation>она пуста, а другие ячейки её строки заполнены</translation>
    </message>
    <message>
        <source>Discard</source>
        <translation>Не показывать</translation>
    </message>
    <message>
        <source>Execute</source>
        <translation>Выполнить</translation>
    </message>
    <message>
        <source>Warning</source>
        <translation>Предупреждение</translation>
    </message>
    <message>
        <source>This socket is not detected on the map</source>
        <translation>Этой розетки на картах не обнаружено</translation>
    </message>
    <message>
        <source>This map is not detected</source>
        <translation>Этой карты не обнаружено</translation>
    </message>
</context>
<context>
    <name>QObject</name>
    <message>
        <source>Warning</source>
        <translation>Предупреждение</translation>
    </message>
    <message>
        <source>SNMP port id busy
Trap will not work</source>
        <translation>Порт SNMP занят
Ловушка работать не будет</translation>
    </message>
    <message>
        <source>I can not create a session
Trap will not work</source>
        <translation>Не могу создать сессию
Ловушка работать не будет</translation>
    </message>
    <message>
        <source>I can not get the name of the port !STAT_TIMEOUT</source>
        <translation>Не могу получить имя порта !STAT_TIMEOUT</translation>
    </message>
    <message>
        <source>I can not get the name of the port !UNKNOWN ERROR</source>
        <translation>Не могу получить имя порта неизвесная ошибка</translation>
    </message>
    <message>
        <source>I can not get the name of the port !STAT_SUCCESS</source>
        <translation>Не могу получить имя порта !STAT_SUCCESS</translation>
    </message>
    <message>
        <source>I can not get a table MAC !STAT_TIMEOUT</source>
        <translation>Не могу получить имя таблицу MAC !STAT_TIMEOUT</translation>
    </message>
    <message>
        <source>I can not get a table MAC !UNKNOWN ERROR</source>
        <translation>Не могу получить имя таблицу MAC неизвестная ошибка</translation>
    </message>
    <message>
        <source>I can not get a table VLAN !STAT_TIMEOUT</source>
        <translation>Не могу получить имя таблицу VLAN !STAT_TIMEOUT</translation>
    </message>
    <message>
        <source>I can not get a table VLAN !UNKNOWN ERROR</source>
        <translation>Не могу получить имя таблицу VLAN неизвестная ошибка</translation>
    </message>
    <message>
        <source>Information</source>
        <translation>Информация</translation>
    </message>
    <message>
        <source>Address not found</source>
        <translation>Адрес не найден</translation>
    </message>
    <message>
        <source>Installation completed</source>
        <translation>Установка выполнена</translation>
    </message>
    <message>
        <source>Installation not completed</source>
        <translation>Установка не выполнена</translation>
    </message>
    <message>
        <source>Installation !STAT_TIMEOUT</source>
        <translation>Установка STAT_TIMEOUT</translation>
    </message>
    <message>
        <source>Installation !UNKNOWN ERROR</source>
        <translation>Установка неизвесная ошибка</translation>
    </message>
    <message>
        <source>Device monitoring: %1</source>
        <translation>Мониторинг устройства: %1</translation>
    </message>
    <message>
        <source>Device monitoring: %1, port: %2, parameter: %3</source>
        <translation>Мониторинг устройства: %1, порт: %2, параметр: %3</translation>
    </message>
    <message>
        <source>Monitoring may not start</source>
        <translation>Мониторинг не может запуститься</translation>
    </message>
    <message>
        <source>Monitoring end</source>
        <translation>Конец мониторинга</translation>
    </message>
    <message>
        <source>I can not get port statistics %1 !STAT_SUCCESS getMonOID</source>
        <translation>Не могу получить статистику порта %1 !STAT_SUCCESS getMonOID</translation>
    </message>
    <message>
        <source>I can not get port statistics %1 !STAT_TIMEOUT getMonOID</source>
        <translation>Не могу получить статистику порта %1 !STAT_TIMEOUT getMonOID</translation>
    </message>
    <message>
        <source>I can not get port statistics %1 !UNKNOWN ERROR getMonOID</source>
        <translation>Не могу получить статистику порта %1 !UNKNOWN ERROR getMonOID</translation>
    </message>
    <message>
        <source>On port %1 devices %2 on the same MAC address, IP address found %3</source>
        <translation>На порту %1 устройства %2 на одном MAC адресе обнаружено %3 IP адреса</translation>
    </message>
    <message>
        <source>On port %1 devices %2 found duplicate MAC addresses (%3)</source>
        <translation>На порту %1 устройства %2 обнаружено дублирование MAC адреса (%3)</translation>
    </message>
    <message>
        <source>On port %1 devices %2 found duplicate IP addresses (%3)</source>
        <translation>На порту %1 устройства %2 обнаружено дублирование IP адреса (%3)</translation>
    </message>
    <message>
        <source>On port %1 devices %2 port usage over %3 persent</source>
        <translation>На порту %1 устройства %2 нагрузка превышает %3 процентов</translation>
    </message>
    <message>
        <source>On port %1 devices %2 errors more than %3 persent</source>
        <translation>На порту %1 устройства %2 ошибок больше %3 процента</translation>
    </message>
    <message>
        <source>On port %1 devices %2 broadcast packets more than %3 persent</source>
        <translation>На порту %1 устройства %2 широковещательных пакетов больше %3 процента</translation>
    </message>
    <message>
        <source>On port %1 devices %2 multiple incoming broadcast packets</source>
        <translation>На порту %1 устройства %2 множество входящих широковещательных пакетов</translation>
    </message>
    <message>
        <source>On port %1 devices %2 found more that one of the real MAC address</source>
        <translation>На порту %1 устройства %2 обнаружено больше одного реального MAC адреса</translation>
    </message>
    <message>
        <source>Sorting/Update line %1 of %2</source>
        <translation>Сортировка/Обновление строки %1 из %2</translation>
    </message>
    <message>
        <source>Coordinates</source>
        <translation>Координаты</translation>
    </message>
</context>
<context>
    <name>MyThreadMon</name>
    <message>
        <source>Delay: left %1 sec.</source>
        <translation>Задержка: осталось %1 сек.</translation>
    </message>
</context>
<context>
    <name>Map</name>
    <message>
        <source>Socket location</source>
        <translation>Расположение розетки</translation>
    </message>
</context>
<context>
    <name>DGeneral</name>
    <message>
        <source>General settings</source>
        <translation>Общие настройки</translation>
    </message>
    <message>
        <source>Community read</source>
        <translation>Community для чтения</translation>
    </message>
    <message>
        <source>Community write</source>
        <translation>Community для записи</translation>
    </message>
    <message>
        <source>Trap port</source>
        <translation>Порт ловушки</translation>
    </message>
    <message>
        <source>SNMP version</source>
        <translation>Версия SNMP</translation>
    </message>
    <message>
        <source>Repeat (sec.)</source>
        <translation>Период опроса (сек.)</translation>
    </message>
    <message>
        <source>Name resolving</source>
        <translation>Разрешение имен в адреса</translation>
    </message>
    <message>
        <source>Whitelist МАС address</source>
        <translation>Белый список MAC</translation>
    </message>
    <message>
        <source>Blacklist MAC address</source>
        <translation>Черный список MAC</translation>
    </message>
    <message>
        <source>GrayList MAC address</source>
        <translation>Серый список MAC</translation>
    </message>
    <message>
        <source>Show self MAC address</source>
        <translation>Показывать свои MAC адреса</translation>
    </message>
</context>
<context>
    <name>dalerts</name>
    <message>
        <source>Alerts</source>
        <translation>Оповещения</translation>
    </message>
    <message>
        <source>Yellow</source>
        <translation>Желтые</translation>
    </message>
    <message>
        <source>Red</source>
        <translation>Красные</translation>
    </message>
    <message>
        <source>Load port (percent)</source>
        <translation>Загрузка порта (проценты)</translation>
    </message>
    <message>
        <source>Error (percent)</source>
        <translation>Ошибки (проценты)</translation>
    </message>
    <message>
        <source>Broarcast (packets per second)</source>
        <translation>Широковещательных (пакетов в секунду)</translation>
    </message>
    <message>
        <source>When loading port more</source>
        <translation>Когда загрузка порта больше</translation>
    </message>
    <message>
        <source>:</source>
        <translation>:</translation>
    </message>
    <message>
        <source>Broarcast (percent)</source>
        <translation>Широковещательных (проценты)</translation>
    </message>
</context>
<context>
    <name>DArpTable</name>
    <message>
        <source>Row %1, column &quot;%2&quot;</source>
        <translation>Строка %1, столбец &quot;%2&quot;</translation>
    </message>
    <message>
        <source>a blank separates the fields of &quot;%1&quot;</source>
        <translation>пробел разделяет поля файла &quot;%1&quot;</translation>
    </message>
    <message>
        <source>ARP Table</source>
        <translation>Таблица Arp</translation>
    </message>
    <message>
        <source>Hostname</source>
        <translation>Имя хоста</translation>
    </message>
    <message>
        <source>MAC address</source>
        <translation>MAC адрес</translation>
    </message>
    <message>
        <source>Add</source>
        <translation>Добавить</translation>
    </message>
    <message>
        <source>Delete</source>
        <translation>Удалить</translation>
    </message>
</context>
<context>
    <name>DCtrlPort</name>
    <message>
        <source>Row %1, column &quot;%2&quot;</source>
        <translation>Строка %1, столбец &quot;%2&quot;</translation>
    </message>
    <message>
        <source>&quot;%1&quot; separates the fields of &quot;%2&quot;</source>
        <translation>&quot;%1&quot; разделяет поля файла &quot;%2&quot;</translation>
    </message>
    <message>
        <source>Table of monitored ports</source>
        <translation>Таблица контролируемых портов</translation>
    </message>
    <message>
        <source>Unit</source>
        <translation>Устройство</translation>
    </message>
    <message>
        <source>Port number</source>
        <translation>Номер порта</translation>
    </message>
    <message>
        <source>Socket</source>
        <translation>Розетка</translation>
    </message>
    <message>
        <source>Add</source>
        <translation>Добавить</translation>
    </message>
    <message>
        <source>Delete</source>
        <translation>Удалить</translation>
    </message>
</context>
<context>
    <name>DCoord</name>
    <message>
        <source>Row %1, column &quot;%2&quot;</source>
        <translation>Строка %1, столбец &quot;%2&quot;</translation>
    </message>
    <message>
        <source>&quot;%1&quot; separates the fields of &quot;%2&quot;</source>
        <translation>&quot;%1&quot; разделяет поля файла &quot;%2&quot;</translation>
    </message>
    <message>
        <source>Coordinate table</source>
        <translation>Таблица координат</translation>
    </message>
    <message>
        <source>Socket</source>
        <translation>Розетка</translation>
    </message>
    <message>
        <source>Map number</source>
        <translation>Номер карты</translation>
    </message>
    <message>
        <source>X coordinate</source>
        <translation>Координата X</translation>
    </message>
    <message>
        <source>Y coordinate</source>
        <translation>Координата Y</translation>
    </message>
    <message>
        <source>Add</source>
        <translation>Добавить</translation>
    </message>
    <message>
        <source>Delete</source>
        <translation>Удалить</translation>
    </message>
</context>
<context>
    <name>dcustom</name>
    <message>
        <source>Row %1, column &quot;%2&quot;</source>
        <translation>Строка %1, столбец &quot;%2&quot;</translation>
    </message>
    <message>
        <source>&quot;%1&quot; separates the fields of &quot;%2&quot;</source>
        <translation>&quot;%1&quot; разделяет поля файла &quot;%2&quot;</translation>
    </message>
    <message>
        <source>Custom commands</source>
        <translation>Команды пользователя</translation>
    </message>
    <message>
        <source>Name</source>
        <translation>Наименование</translation>
    </message>
    <message>
        <source>Command</source>
        <translation>Команда</translation>
    </message>
    <message>
        <source>Add</source>
        <translation>Добавить</translation>
    </message>
    <message>
        <source>Delete</source>
        <translation>Удалить</translation>
    </message>
</context>
<context>
    <name>DMib</name>
    <message>
        <source>Loaded MIB</source>
        <translation>Загружаемые MIB</translation>
    </message>
    <message>
        <source>Found MIB</source>
        <translation>Найденые MIB</translation>
    </message>
    <message>
        <source>&lt;-</source>
        <translation>&lt;-</translation>
    </message>
    <message>
        <source>-&gt;</source>
        <translation>-&gt;</translation>
    </message>
</context>
<context>
    <name>DLoadMap</name>
    <message>
        <source>Loaded maps</source>
        <translation>Загружаемые карты</translation>
    </message>
    <message>
        <source>Found maps</source>
        <translation>Найденые карты</translation>
    </message>
    <message>
        <source>&lt;-</source>
        <translation>&lt;-</translation>
    </message>
    <message>
        <source>-&gt;</source>
        <translation>-&gt;</translation>
    </message>
</context>
<context>
    <name>dfilter</name>
    <message>
        <source>Table filters</source>
        <translation>Таблица фильтров</translation>
    </message>
    <message>
        <source>Source</source>
        <translation>Источник</translation>
    </message>
    <message>
        <source>Trap OID</source>
        <translation>Трап OID</translation>
    </message>
    <message>
        <source>Filter</source>
        <translation>Фильтр</translation>
    </message>
    <message>
        <source>Command</source>
        <translation>Команда</translation>
    </message>
    <message>
        <source>Add</source>
        <translation>Добавить</translation>
    </message>
    <message>
        <source>Delete</source>
        <translation>Удалить</translation>
    </message>
    <message>
        <source>Row %1, column &quot;%2&quot;</source>
        <translation>Строка %1, столбец &quot;%2&quot;</translation>
    </message>
    <message>
        <source>&quot;%1&quot; separates the fields of &quot;%2&quot;</source>
        <translation>&quot;%1&quot; разделяет поля файла &quot;%2&quot;</translation>
    </message>
    <message>
        <source>&quot;%1&quot; is neither a numeric OID nor a name from a loaded MIB</source>
        <translation>&quot;%1&quot; не числовой OID и не имя из загруженной MIB</translation>
    </message>
</context>
<context>
    <name>dwhitemac</name>
    <message>
        <source>Row %1, column &quot;%2&quot;</source>
        <translation>Строка %1, столбец &quot;%2&quot;</translation>
    </message>
    <message>
        <source>&quot;%1&quot; separates the fields of &quot;%2&quot;</source>
        <translation>&quot;%1&quot; разделяет поля файла &quot;%2&quot;</translation>
    </message>
    <message>
        <source>Whitelist MAC</source>
        <translation>Белый список MAC</translation>
    </message>
    <message>
        <source>MAC</source>
        <translation>MAC</translation>
    </message>
    <message>
        <source>Description</source>
        <translation>Описание</translation>
    </message>
    <message>
        <source>Add</source>
        <translation>Добавить</translation>
    </message>
    <message>
        <source>Delete</source>
        <translation>Удалить</translation>
    </message>
</context>
<context>
    <name>dblackmac</name>
    <message>
        <source>Row %1, column &quot;%2&quot;</source>
        <translation>Строка %1, столбец &quot;%2&quot;</translation>
    </message>
    <message>
        <source>&quot;%1&quot; separates the fields of &quot;%2&quot;</source>
        <translation>&quot;%1&quot; разделяет поля файла &quot;%2&quot;</translation>
    </message>
    <message>
        <source>Blacklist MAC</source>
        <translation>Черный список MAC</translation>
    </message>
    <message>
        <source>MAC</source>
        <translation>MAC</translation>
    </message>
    <message>
        <source>Description</source>
        <translation>Описание</translation>
    </message>
    <message>
        <source>Add</source>
        <translation>Добавить</translation>
    </message>
    <message>
        <source>Delete</source>
        <translation>Удалить</translation>
    </message>
</context>
<context>
    <name>dnshowmac</name>
    <message>
        <source>Row %1, column &quot;%2&quot;</source>
        <translation>Строка %1, столбец &quot;%2&quot;</translation>
    </message>
    <message>
        <source>&quot;%1&quot; separates the fields of &quot;%2&quot;</source>
        <translation>&quot;%1&quot; разделяет поля файла &quot;%2&quot;</translation>
    </message>
    <message>
        <source>GrayList MAC</source>
        <translation>Серый список MAC</translation>
    </message>
    <message>
        <source>MAC</source>
        <translation>MAC</translation>
    </message>
    <message>
        <source>Description</source>
        <translation>Описание</translation>
    </message>
    <message>
        <source>Add</source>
        <translation>Добавить</translation>
    </message>
    <message>
        <source>Delete</source>
        <translation>Удалить</translation>
    </message>
</context>
<context>
    <name>doid</name>
    <message>
        <source>Setting OID</source>
        <translation>Настройки OID</translation>
    </message>
    <message>
        <source>Bandwidth</source>
        <translation>Пропускная способность</translation>
    </message>
    <message>
        <source>Admin State</source>
        <translation>Административное состояние</translation>
    </message>
    <message>
        <source>Operational State</source>
        <translation>Оперативное состояние</translation>
    </message>
    <message>
        <source>Octets Received</source>
        <translation>Получено octets</translation>
    </message>
    <message>
        <source>Unicast Received</source>
        <translation>Получено unicast</translation>
    </message>
    <message>
        <source>Non-Unicast Received</source>
        <translation>Получено не unicast</translation>
    </message>
    <message>
        <source>Inbound Errors</source>
        <translation>Входящие ошибки</translation>
    </message>
    <message>
        <source>Octets Transmitted</source>
        <translation>Отправлено octets</translation>
    </message>
    <message>
        <source>Unicast Transmitted</source>
        <translation>Отправлено unicast</translation>
    </message>
    <message>
        <source>Non-Unicast Transmitted</source>
        <translation>Отправлено не unicast</translation>
    </message>
    <message>
        <source>Outbound Errors</source>
        <translation>Исходящие ошибки</translation>
    </message>
    <message>
        <source>MAC Table</source>
        <translation>Таблица MAC</translation>
    </message>
    <message>
        <source>Ports Table</source>
        <translation>Таблица портов</translation>
    </message>
    <message>
        <source>Status Table</source>
        <translation>Таблица статуса портов</translation>
    </message>
    <message>
        <source>VLAN Name</source>
        <translation>Имя VLAN</translation>
    </message>
    <message>
        <source>VLAN Table</source>
        <translation>Таблица VLAN</translation>
    </message>
    <message>
        <source>VLAN ID</source>
        <translation>Идентификатор VLAN</translation>
    </message>
    <message>
        <source>Port Name</source>
        <translation>Имя порта</translation>
    </message>
    <message>
        <source>Multicast Received</source>
        <translation>Получено multicast</translation>
    </message>
    <message>
        <source>Broadcas tReceived</source>
        <translation>Получено broadcast</translation>
    </message>
    <message>
        <source>Multicast Transmitted</source>
        <translation>Передано multicast</translation>
    </message>
    <message>
        <source>Broadcast Transmitted</source>
        <translation>Передано broadcast</translation>
    </message>
    <message>
        <source>Clear FBD 1</source>
        <translation>Очистить FDB 1</translation>
    </message>
    <message>
        <source>Clear FBD 2</source>
        <translation>Очистить FDB 2</translation>
    </message>
    <message>
        <source>Type</source>
        <translation>Тип</translation>
    </message>
    <message>
        <source>Value</source>
        <translation>Значение</translation>
    </message>
    <message>
        <source>Default</source>
        <translation>По умолчанию</translation>
    </message>
</context>
<context>
    <name>QPlatformTheme</name>
    <message>
        <source>OK</source>
        <translation>ОК</translation>
    </message>
</context>
<context>
    <name>QGnomeTheme</name>
    <message>
        <source>&amp;OK</source>
        <translation>&amp;ОК</translation>
    </message>
</context>
</TS>
