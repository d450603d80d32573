<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="zh_CN" sourcelanguage="en">
<context>
    <name>BatchCommand</name>
    <message>
        <source>cannot read batch file %1: no such file</source>
        <translation>无法读取批处理文件 %1：文件不存在</translation>
    </message>
    <message>
        <source>cannot read batch file %1: %2</source>
        <translation>无法读取批处理文件 %1：%2</translation>
    </message>
    <message>
        <source>standard input</source>
        <translation>标准输入</translation>
    </message>
    <message>
        <source>%1: %2; the rest is not run</source>
        <translation>%1：%2；其余各行未执行</translation>
    </message>
    <message>
        <source>--help is not a batch command</source>
        <translation>--help 不是批处理命令</translation>
    </message>
    <message>
        <source>--version is not a batch command</source>
        <translation>--version 不是批处理命令</translation>
    </message>
    <message>
        <source>a batch cannot run another batch</source>
        <translation>批处理中不能再运行 batch</translation>
    </message>
    <message>
        <source>&quot;-&quot; would read standard input, which holds this batch</source>
        <translation>“-”会读取标准输入，而标准输入中正是本批处理</translation>
    </message>
</context>
<context>
    <name>ChipCheckCommand</name>
    <message>
        <source>%1 runs over the SPI bridge only (--link spi)</source>
        <translation>%1 只能经 SPI 桥运行（--link spi）</translation>
    </message>
    <message>
        <source>CRC check: %1</source>
        <translation>CRC 校验：%1</translation>
    </message>
    <message>
        <source>not done</source>
        <translation>未完成</translation>
    </message>
    <message>
        <source>pass</source>
        <translation>通过</translation>
    </message>
    <message>
        <source>fail</source>
        <translation>失败</translation>
    </message>
    <message>
        <source>MBIST: %1</source>
        <translation>MBIST：%1</translation>
    </message>
</context>
<context>
    <name>CliApp</name>
    <message>
        <source>--%1 needs --sim</source>
        <translation>--%1 需要同时给出 --sim</translation>
    </message>
    <message>
        <source>%1 (&quot;tarnlink-cli --help&quot; lists the commands)</source>
        <translation>%1（“tarnlink-cli --help”列出全部命令）</translation>
    </message>
    <message>
        <source>trace file %1: %2</source>
        <translation>抓包文件 %1：%2</translation>
    </message>
    <message>
        <source>%1: stopping the job at its next step (a second signal ends at once)</source>
        <translation>%1：作业将在下一步停止（再次发送信号则立即结束）</translation>
    </message>
    <message>
        <source>interrupted by %1</source>
        <translation>被 %1 中断</translation>
    </message>
    <message>
        <source>standard output: %1</source>
        <translation>标准输出：%1</translation>
    </message>
</context>
<context>
    <name>CliCommandInfo</name>
    <message>
        <source>List the adapters present.</source>
        <translation>列出现有的适配器。</translation>
    </message>
    <message>
        <source>Prints every SPI bridge and USB adapter found: kind, HID node, vendor:product,
serial string where the adapter has one and, for bridges, the firmware text.
When adapter nodes exist but cannot be opened, the reason is given (for
missing permission: the udev rule to install). Exit 3 when no adapter can
be used.</source>
        <translation>列出找到的每个 SPI 桥和 USB 适配器：类型、HID 节点、vendor:product、
适配器有序列号时的序列号，以及 SPI 桥的固件文本。适配器节点存在
但无法打开时，给出原因（缺少权限时：应安装的 udev 规则）。没有
可用的适配器时退出码为 3。</translation>
    </message>
    <message>
        <source>Prints every SPI bridge and USB adapter found: kind, HID node, vendor:product,
serial string where the adapter has one and, for bridges, the firmware text.
When adapter nodes exist but cannot be opened, the reason is given (for
an adapter another program holds: to close that program). Exit 3 when no
adapter can be used.</source>
        <translation>列出找到的每个 SPI 桥和 USB 适配器：类型、HID 节点、vendor:product、
适配器有序列号时的序列号，以及 SPI 桥的固件文本。适配器节点存在
但无法打开时，给出原因（被另一个程序占用时：应关闭该程序）。没有
可用的适配器时退出码为 3。</translation>
    </message>
    <message>
        <source>Read one chip register and print its value in hex.</source>
        <translation>读取一个芯片寄存器，以 hex 显示其值。</translation>
    </message>
    <message>
        <source>TYPE is the register space: 1 or sfr, 2 or dig, 3 or ana. ADDR is 0..255,
decimal, hex with 0x or binary with 0b. --width defaults to 8 (32 for ana).
The value is printed as 0x24 (8-bit) or 0x00012345 (32-bit). Over the SPI
bridge only 8-bit reads exist: a 32-bit read is refused there (exit 2)
before anything is sent.</source>
        <translation>TYPE 是寄存器空间：1 或 sfr，2 或 dig，3 或 ana。ADDR 为 0..255，可写为
十进制、带 0x 的 hex 或带 0b 的二进制。--width 默认为 8（ana 为 32）。
值显示为 0x24（8 位）或 0x00012345（32 位）。经 SPI 桥只能读取 8 位：
在 SPI 桥上 32 位读取会在发送任何数据之前被拒绝（退出码 2）。</translation>
    </message>
    <message>
        <source>Write one chip register.</source>
        <translation>写入一个芯片寄存器。</translation>
    </message>
    <message>
        <source>TYPE, ADDR and --width as for reg read; VALUE decimal, hex with 0x or
binary with 0b, and within the width.</source>
        <translation>TYPE、ADDR 和 --width 与 reg read 相同；VALUE 可写为十进制、带 0x 的
hex 或带 0b 的二进制，且不得超出位宽。</translation>
    </message>
    <message>
        <source>Program an image into the chip&apos;s flash (SPI bridge).</source>
        <translation>把镜像烧录到芯片的闪存（SPI 桥）。</translation>
    </message>
    <message>
        <source>Runs the download page&apos;s flash job: stages the image padded with 0xff to
whole blocks, powers the target, erases, streams the image and returns
the supply to idle. --all programs every bridge present at once, one job
and thread per bridge, and reports one result per bridge; a failing board
does not stop the others. The exit code is the first failing bridge&apos;s.</source>
        <translation>运行下载页面的闪存烧录作业：把镜像用 0xff 补齐到整块后暂存，给目标
上电、擦除、传送镜像，然后让电源回到空闲状态。--all 同时烧录现有的
每个 SPI 桥，每个桥一个作业和线程，并为每个桥报告一个结果；一块板
失败不会中止其他板。退出码取第一个失败的桥的退出码。</translation>
    </message>
    <message>
        <source>Program an image into the chip&apos;s one-time memory (SPI bridge).</source>
        <translation>把镜像烧录到芯片的 OTP 一次性存储器（SPI 桥）。</translation>
    </message>
    <message>
        <source>First prints what it will write (size and the CRC-32/MPEG-2 the chip will
hold, also in the JSON result) and whether the chip reads blank. Without
--yes it is a preview: nothing is written (exit 0). A chip written before
is only checked, with or without --yes.
--all as for flash.</source>
        <translation>先显示将要写入的内容（大小和芯片将保存的 CRC-32/MPEG-2，JSON 结果中
也有），以及芯片读出是否为空。不带 --yes 时只是预览：不写入任何内容
（退出码 0）。此前已写入的芯片只做校验，带不带 --yes 都一样。
--all 与 flash 相同。</translation>
    </message>
    <message>
        <source>Check the CRC of the chip&apos;s one-time memory (SPI bridge).</source>
        <translation>校验芯片 OTP 一次性存储器的 CRC（SPI 桥）。</translation>
    </message>
    <message>
        <source>Prints whether the check is done and passed, and the all-value flags.
Exit 1 when the CRC does not match.</source>
        <translation>显示校验是否完成、是否通过，以及全值标志。
CRC 不符时退出码为 1。</translation>
    </message>
    <message>
        <source>Run the chip&apos;s memory self-test (SPI bridge).</source>
        <translation>运行芯片的存储器自检 MBIST（SPI 桥）。</translation>
    </message>
    <message>
        <source>Prints done, pass and fail of the memory built-in self-test. Exit 1 unless
it passed.</source>
        <translation>显示存储器内建自检（MBIST）的完成、通过和失败状态。未通过时
退出码为 1。</translation>
    </message>
    <message>
        <source>Read every register of a definition file and write a dump file.</source>
        <translation>读取定义文件中的全部寄存器并写出转储文件。</translation>
    </message>
    <message>
        <source>Reads each register the definition file lists, in its order, and writes
&quot;name,value&quot; lines (the register page&apos;s dump format) to OUT, or to
standard output without OUT or with &quot;-&quot;. The file is written only when
every register was read, and replaces an existing OUT only once it is
complete; a device or FIFO is written in place. OUT may not be the
definition file. The register type comes from the file name (sfr, dig,
ana). What &quot;reg check&quot; finds in the definition file is a warning on
standard error; --strict makes it an error.</source>
        <translation>按定义文件列出的顺序读取每个寄存器，把“name,value”行（寄存器页面的
转储格式）写入 OUT；没有 OUT 或 OUT 为“-”时写到标准输出。只有全部
寄存器都读取成功才写文件，且只在文件完整后才替换已有的 OUT；设备或
FIFO 就地写入。OUT 不能是定义文件本身。寄存器类型取自文件名（sfr、
dig、ana）。“reg check”在定义文件中发现的问题作为警告输出到标准
错误；--strict 使之成为错误。</translation>
    </message>
    <message>
        <source>Write the values of a dump file to the chip.</source>
        <translation>把转储文件中的值写入芯片。</translation>
    </message>
    <message>
        <source>Each line of DUMP-FILE (&quot;-&quot;: standard input) that names a register of the
definition file gives its value; the registers are written in line order,
stopping at the first failure. A value that is no hex number or does not
fit the register refuses the whole file, naming the line. Skipped lines
and problems of the definition file are warnings on standard error;
--strict makes them errors. --dry-run prints what would be written and
writes nothing.</source>
        <translation>DUMP-FILE（“-”：标准输入）中每一行若对应定义文件中的某个寄存器，
即给出其值；寄存器按行的顺序写入，遇到第一个失败即停止。某个值不是
hex 数或超出寄存器位宽时，整个文件被拒绝，并指出该行。跳过的行和
定义文件的问题作为警告输出到标准错误；--strict 使之成为错误。
--dry-run 只显示将写入的内容，不写入任何寄存器。</translation>
    </message>
    <message>
        <source>List what the reader of a definition file drops or bends.</source>
        <translation>列出读取定义文件时被丢弃或修正的内容。</translation>
    </message>
    <message>
        <source>Prints one line &quot;FILE:LINE: problem&quot; per problem: lines that are no INI,
groups that are no register, registers without a group or name, addresses
that are no hex number or above 0xff, addresses and names used twice,
fields left out and why, overlapping fields, defaults that do not fit.
Exit 1 when there is any problem, 0 when there is none.</source>
        <translation>每个问题输出一行“FILE:LINE: problem”：不是 INI 的行、不是寄存器的组、
缺少组或名称的寄存器、不是 hex 数或大于 0xff 的地址、重复的地址和
名称、被省略的位域及原因、重叠的位域、不合适的默认值。
有任何问题时退出码为 1，没有问题时为 0。</translation>
    </message>
    <message>
        <source>Compare the chip with a dump file, or two dump files.</source>
        <translation>比较芯片与转储文件，或比较两个转储文件。</translation>
    </message>
    <message>
        <source>With one dump file, reads from the chip each register the dump names and
compares; with two, compares the files (&quot;-&quot;: standard input). Prints one
line per register that differs or that only one dump names, then a line per
field that differs, and bits in no field. Dump files are read as &quot;reg load&quot;
reads them; --strict as there. Exit 1 when anything differs, 0 when nothing
does.</source>
        <translation>给一个转储文件时，从芯片读取该转储文件列出的每个寄存器并比较；给两个
时，比较这两个文件（“-”：标准输入）。每个不同的寄存器或只在一个
转储文件中出现的寄存器输出一行，随后每个不同的位域一行，以及不属于
任何位域的位。转储文件的读法与“reg load”相同；--strict 也一样。
有任何差异时退出码为 1，没有差异时为 0。</translation>
    </message>
    <message>
        <source>Export register values as a C header, JSON or CSV.</source>
        <translation>把寄存器值导出为 C 头文件、JSON 或 CSV。</translation>
    </message>
    <message>
        <source>Writes the value of every register of the definition file: the file&apos;s
defaults, or with --from-chip the values read from the chip (all of them
or nothing), or with --from-dump those of a dump file (defaults for the
registers it does not name). --format c: one #define per register with its
address and value and per field its shift and mask in place, names made
C identifiers (unique; a name without ASCII letters or digits, such as a
Chinese one, becomes REGn or FIELDn), the file name and the chip
identifier in a comment. --format json or csv: the same with field values
and descriptions. Output in UTF-8 to OUT (replaced only when complete), or
to standard output without OUT or with &quot;-&quot;. --strict as for reg dump.</source>
        <translation>写出定义文件中每个寄存器的值：文件的默认值；或带 --from-chip 时从芯片
读取的值（要么全部，要么没有）；或带 --from-dump 时转储文件中的值
（未列出的寄存器取默认值）。--format c：每个寄存器一个 #define，含地址
和值，每个位域含移位和就位掩码，名称转为 C 标识符（唯一；没有 ASCII
字母或数字的名称，如中文名称，改为 REGn 或 FIELDn），文件名和芯片标识
写在注释中。--format json 或 csv：内容相同，另含位域值和描述。以 UTF-8
输出到 OUT（只在完整后才替换），没有 OUT 或 OUT 为“-”时输出到标准
输出。--strict 与 reg dump 相同。</translation>
    </message>
    <message>
        <source>Poll a chip register and print each change with a time stamp.</source>
        <translation>轮询一个芯片寄存器，带时间戳显示每次变化。</translation>
    </message>
    <message>
        <source>TYPE, ADDR and --width as for reg read. Reads the register every --interval
milliseconds (default 200; never closer than one read takes over the
link), prints its first value and then one line per change:
&quot;hh:mm:ss.zzz TYPE ADDR: OLD -&gt; NEW&quot;. The device is not held between
reads. Ends after --count changes, after --timeout seconds (exit 4 when
--count changes were not seen by then) or on Ctrl-C (exit 130); a failed
read ends it as reg read fails.</source>
        <translation>TYPE、ADDR 和 --width 与 reg read 相同。每隔 --interval 毫秒读取一次
寄存器（默认 200；间隔不会短于经该连接读取一次所需的时间），先显示
其初始值，之后每次变化一行：
“hh:mm:ss.zzz TYPE ADDR: OLD -&gt; NEW”。两次读取之间不占用设备。
在 --count 次变化后、--timeout 秒后（届时未见到 --count 次变化则
退出码为 4）或按 Ctrl-C（退出码 130）时结束；读取失败时按 reg read
的失败方式结束。</translation>
    </message>
    <message>
        <source>Read the bit-error rate, as the RF page&apos;s BER button does.</source>
        <translation>读取误码率 BER，与射频页面的 BER 按钮相同。</translation>
    </message>
    <message>
        <source>Sets the chip up, lets it count for one second and prints the total and
error counts with the rate in percent.</source>
        <translation>设置芯片，让其计数一秒，然后显示总数和错误数，以及百分比表示的
误码率。</translation>
    </message>
    <message>
        <source>Run the KMOD calibration for one data rate.</source>
        <translation>对一种数据速率运行 KMOD 校准。</translation>
    </message>
    <message>
        <source>The RF page&apos;s calibration: measures the chip&apos;s count and stores the code
computed from it. It uses 32-bit registers, which the SPI bridge cannot
read: over the SPI bridge it is refused (exit 2) before anything is sent;
use --link usb or --link uart.</source>
        <translation>射频页面的校准：测量芯片的计数值，并保存由它算出的代码。校准使用
32 位寄存器，而 SPI 桥无法读取：经 SPI 桥时会在发送任何数据之前被
拒绝（退出码 2）；请用 --link usb 或 --link uart。</translation>
    </message>
    <message>
        <source>Run the continuous transmission test for a set time and count the packets.</source>
        <translation>在设定时间内运行连续发送测试并统计数据包。</translation>
    </message>
    <message>
        <source>The RF page&apos;s continuous test over the USB adapter (--link usb): sends the
start command, counts the package reports for --duration seconds (or until
Ctrl-C), sends the stop command and prints the summary: packets expected
(Times x 10), received, in order, duplicated, out of order, missing, the
packet error rate, elapsed time and packets per second. --csv FILE writes
the figures as they came in (ten a second at most) and the summary.
The test&apos;s options, with the page&apos;s defaults: send (or recv); --no-ack
(W_Tx_No_ACK instead of W_Tx_Payload); --ack-payload, --multi-pipe,
--dynamic-len, --support256; --length N (20; at most 32, 256 with
--support256), --delay MS (5), --times N (5, in tens of packets),
--write-pipe 0-5 (3). Exit 1 when the start or stop command fails.</source>
        <translation>经 USB 适配器运行射频页面的连续发送测试（--link usb）：发送开始命令，
在 --duration 秒内（或直到 Ctrl-C）统计数据包报告，发送停止命令并显示
汇总：应收包数（Times x 10）、已收、按序、重复、乱序、丢失、误包率 PER、
耗时和每秒包数。--csv FILE 写出随时到达的统计数据（每秒最多十次）
和汇总。
测试选项及页面默认值：send（或 recv）；--no-ack（用 W_Tx_No_ACK
代替 W_Tx_Payload）；--ack-payload、--multi-pipe、--dynamic-len、
--support256；--length N（20；最大 32，带 --support256 时 256），
--delay MS（5），--times N（5，以十个包为单位），--write-pipe 0-5（3）。
开始或停止命令失败时退出码为 1。</translation>
    </message>
    <message>
        <source>Run commands from a file or standard input over one connection.</source>
        <translation>经同一连接运行来自文件或标准输入的命令。</translation>
    </message>
    <message>
        <source>One command per line as on the command line, without the program name
and without connection options (those are given to batch itself); empty
lines and lines starting with # are skipped. Each line is answered with one
result line (a JSON object with --json). The batch stops at the first
failing line unless --keep-going is given; its exit code is the first
failure&apos;s. FILE &quot;-&quot; or none reads standard input; any readable file
works (a pipe, a FIFO, /dev/stdin). The input is text of at most 4 MiB,
64 KiB a line; failures go to standard error, each naming its line.</source>
        <translation>每行一个命令，写法与命令行相同，但不写程序名，也不写连接选项（连接
选项给 batch 命令本身）；跳过空行和以 # 开头的行。每行回答一个结果行
（带 --json 时为一个 JSON 对象）。除非给出 --keep-going，批处理在第一个
失败的行停止；其退出码为第一个失败的退出码。FILE 为“-”或省略时读取
标准输入；任何可读文件都可以（管道、FIFO、/dev/stdin）。输入为文本，
最多 4 MiB，每行最多 64 KiB；失败输出到标准错误，各自指出所在行。</translation>
    </message>
    <message>
        <source>List the job records, newest first.</source>
        <translation>列出作业记录，最新的在前。</translation>
    </message>
    <message>
        <source>Write the job records to a CSV file.</source>
        <translation>把作业记录写入 CSV 文件。</translation>
    </message>
    <message>
        <source>The records the filters of &quot;records&quot; select, as one CSV table with a header
line. FILE is replaced only once it is written whole.</source>
        <translation>按“records”的筛选条件选出的记录，写成一张带表头行的 CSV 表。
FILE 只在完整写好后才被替换。</translation>
    </message>
    <message>
        <source>Every flash, otp, crc-check and mbist job (each bridge of --all on its own)
leaves a record: id, start and end (UTC), station, program, adapter, chip,
job and parameters, image name, size, SHA-256 and CRC-32/MPEG-2, result,
failure step and text, duration. --since takes a date, a date and time
(ISO 8601, UTC unless a zone is given) or a span back from now (30m, 12h,
7d); --kind a job (flash, otp, crc-check, mbist); --image the image&apos;s
SHA-256. Text by default, one CSV table with --csv, one JSON result with
--json. The database is --records PATH, else TARNLINK_RECORDS, else
Tarnlink/records.sqlite in the user&apos;s data folder; with a PostgreSQL URL
it is that local file, where this station&apos;s records wait until sent.
TARNLINK_STATION names the station instead of the host name.</source>
        <translation>每个 flash、otp、crc-check 和 mbist 作业（--all 时每个 SPI 桥单独一条）
都留下一条记录：id、开始和结束时间（UTC）、工位、程序、适配器、芯片、
作业及参数、镜像名称、大小、SHA-256 和 CRC-32/MPEG-2、结果、失败步骤
和文本、耗时。--since 接受日期、日期和时间（ISO 8601，未给时区时为
UTC）或从现在往回的时间跨度（30m、12h、7d）；--kind 为作业类型（flash、
otp、crc-check、mbist）；--image 为镜像的 SHA-256。默认输出文本，带 --csv
时为一张 CSV 表，带 --json 时为一个 JSON 结果。数据库为 --records PATH，
否则为 TARNLINK_RECORDS，否则为用户数据目录下的
Tarnlink/records.sqlite；使用 PostgreSQL URL 时为那个本地文件，本工位的
记录在发送前保存在其中。TARNLINK_STATION 指定工位名，代替主机名。</translation>
    </message>
</context>
<context>
    <name>CliConnection</name>
    <message>
        <source>no USB adapter &quot;%1&quot; present (&quot;tarnlink-cli list&quot; shows the adapters)</source>
        <translation>没有 USB 适配器“%1”（“tarnlink-cli list”列出现有适配器）</translation>
    </message>
    <message>
        <source>no SPI bridge &quot;%1&quot; present (&quot;tarnlink-cli list&quot; shows the adapters)</source>
        <translation>没有 SPI 桥“%1”（“tarnlink-cli list”列出现有适配器）</translation>
    </message>
    <message>
        <source>the serial link needs --port DEV</source>
        <translation>串口连接需要 --port DEV</translation>
    </message>
    <message>
        <source> (time-out: %1)</source>
        <translation>（超时：%1）</translation>
    </message>
    <message>
        <source>the simulated serial target did not start: %1</source>
        <translation>模拟串口目标未能启动：%1</translation>
    </message>
</context>
<context>
    <name>CliHelp</name>
    <message>
        <source>link to use (default spi: the SPI bridge)</source>
        <translation>使用的连接（默认 spi：SPI 桥）</translation>
    </message>
    <message>
        <source>which adapter of the link&apos;s kind: its HID node, or its
index as &quot;list&quot; shows it (default: the first that opens)</source>
        <translation>该连接类型下的哪个适配器：HID 节点，或 list
显示的序号（默认：第一个能打开的）</translation>
    </message>
    <message>
        <source>serial port for --link uart (default 115200 baud), with</source>
        <translation>--link uart 的串口（默认 115200 波特），以及</translation>
    </message>
    <message>
        <source>USB link: wait for each answer (fast, default) or keep
the adapter&apos;s fixed pauses (100 ms per read)</source>
        <translation>USB 连接：等待每个应答（fast，默认），或保持
适配器的固定停顿（每次读取 100 ms）</translation>
    </message>
    <message>
        <source>record every transfer of the run into a capture file
(pcap, for Wireshark)</source>
        <translation>把本次运行的每次传输记录到抓包文件
（pcap 格式，供 Wireshark 使用）</translation>
    </message>
    <message>
        <source>run against a simulated bench (SPI bridge, USB adapter,
chip; serial target for uart) that lives for this run</source>
        <translation>在模拟台架上运行（SPI 桥、USB 适配器、芯片；
uart 时为串口目标），台架只存在于本次运行</translation>
    </message>
    <message>
        <source>number of simulated bridges, each with its own chip</source>
        <translation>模拟 SPI 桥的数量，每个桥带一颗芯片</translation>
    </message>
    <message>
        <source>switch a simulated fault on (on bridge N only): no-adapter,
access-denied, no-answer, no-chip, power-refused,
write-fails-mid-job, unplug-mid-job, mbist-fails,
rf-start-refused, rf-stop-refused; the continuous test&apos;s
packages: rf-packets-lost (every 10th left out),
rf-packets-burst-lost (20 from the 50th left out),
rf-packets-duplicated (every 10th sent twice),
rf-packets-reordered (every 10th after the next one),
rf-packets-stop (nothing after the 30th)</source>
        <translation>打开一个模拟故障（加 :N 时只在第 N 个桥上）：
no-adapter、access-denied、no-answer、no-chip、
power-refused、write-fails-mid-job、unplug-mid-job、
mbist-fails、rf-start-refused、rf-stop-refused；
连续发送测试的数据包：
rf-packets-lost（每第 10 个丢失），
rf-packets-burst-lost（从第 50 个起丢失 20 个），
rf-packets-duplicated（每第 10 个发送两次），
rf-packets-reordered（每第 10 个排到下一个之后），
rf-packets-stop（第 30 个之后不再发送）</translation>
    </message>
    <message>
        <source>every simulated report write takes MS longer</source>
        <translation>每次模拟报告写入多耗时 MS 毫秒</translation>
    </message>
    <message>
        <source>skip the chip identifier check that flash, otp, crc-check,
mbist, rf, reg write, reg load and reg export --from-chip
make first (&quot;Read chip id fail,Please check.&quot;, exit 1):
only for the bring-up of a chip whose identifier the tool
does not know</source>
        <translation>跳过芯片标识检查（flash、otp、crc-check、mbist、
rf、reg write、reg load 和 reg export --from-chip
会先做此检查，失败时退出码 1）：仅用于调试
本工具尚不认识其标识的新芯片</translation>
    </message>
    <message>
        <source>one JSON object per result on standard output</source>
        <translation>每个结果在标准输出上输出一个 JSON 对象</translation>
    </message>
    <message>
        <source>with --json, also one object per progress step</source>
        <translation>与 --json 同用时，每个进度步骤也输出一个对象</translation>
    </message>
    <message>
        <source>results and errors only: no progress bar, no lines that
only tell what is going on</source>
        <translation>只输出结果和错误：没有进度条，
也没有只说明当前过程的行</translation>
    </message>
    <message>
        <source>also the engines&apos; log lines (link, download, registers,
RF test, trace) on standard error, instead of the bar</source>
        <translation>在标准错误上同时输出各引擎的日志行（连接、下载、
寄存器、射频测试、抓包），代替进度条</translation>
    </message>
    <message>
        <source>limit for a whole job (default 300)</source>
        <translation>整个作业的时限（默认 300）</translation>
    </message>
    <message>
        <source>Usage: tarnlink-cli [connection options] [output options] COMMAND [ARGS] [options]
Drives the Tarnlink adapters and the target chip from scripts.

Commands:
</source>
        <translation>用法：tarnlink-cli [连接选项] [输出选项] COMMAND [ARGS] [选项]
从脚本驱动 Tarnlink 适配器和目标芯片。

命令：
</translation>
    </message>
    <message>
        <source>
&quot;tarnlink-cli COMMAND --help&quot; explains one command; &quot;tarnlink-cli --version&quot; prints the version.

</source>
        <translation>
“tarnlink-cli COMMAND --help”说明单个命令；“tarnlink-cli --version”显示版本。

</translation>
    </message>
    <message>
        <source>Usage: tarnlink-cli %1 SUBCOMMAND ...

</source>
        <translation>用法：tarnlink-cli %1 SUBCOMMAND ...

</translation>
    </message>
    <message>
        <source>Usage: tarnlink-cli %1
%2

%3

</source>
        <translation>用法：tarnlink-cli %1
%2

%3

</translation>
    </message>
    <message>
        <source>Connection options (--link, --adapter, --port, --sim, ...) and output options
(--json, --quiet, --verbose, --timeout, ...) go with every command; numbers are
written alike everywhere. See &quot;tarnlink-cli --help&quot;, or CONNECTION OPTIONS,
OUTPUT OPTIONS and NUMBERS in tarnlink-cli(1).
</source>
        <translation>连接选项（--link、--adapter、--port、--sim 等）和输出选项（--json、--quiet、
--verbose、--timeout 等）适用于每个命令；数字在各处写法相同。参见
“tarnlink-cli --help”，或 tarnlink-cli(1) 中的 CONNECTION OPTIONS、
OUTPUT OPTIONS 和 NUMBERS。
</translation>
    </message>
    <message>
        <source>Connection options:
</source>
        <translation>连接选项：
</translation>
    </message>
    <message>
        <source>Output options:
</source>
        <translation>输出选项：
</translation>
    </message>
    <message>
        <source>Numbers:
  Decimal (200), hexadecimal with 0x (0xc8) or binary with 0b (0b11001000).
  A leading 0 (010) is refused: some read it as octal, others as decimal.
</source>
        <translation>数字：
  十进制（200）、带 0x 的十六进制（0xc8）或带 0b 的二进制（0b11001000）。
  以 0 开头的数（010）会被拒绝：有的程序把它当八进制，有的当十进制。
</translation>
    </message>
    <message>
        <source>Exit codes:
</source>
        <translation>退出码：
</translation>
    </message>
    <message>
        <source>success, also an otp preview without --yes</source>
        <translation>成功，不带 --yes 的 otp 预览也是 0</translation>
    </message>
    <message>
        <source>the device reported a failure (no chip answering its identifier, job failed,
CRC mismatch, read failed)</source>
        <translation>设备报告失败（芯片未应答标识、作业失败、
CRC 不符、读取失败）</translation>
    </message>
    <message>
        <source>usage error, bad file, or a command the link cannot do (nothing is sent)</source>
        <translation>用法错误、文件有误，或该连接不支持此命令（未发送任何数据）</translation>
    </message>
    <message>
        <source>no adapter, or no permission to open it</source>
        <translation>没有适配器，或没有打开它的权限</translation>
    </message>
    <message>
        <source>time-out (no answer, or --timeout), or adapter lost in the middle of a job</source>
        <translation>超时（无应答或超过 --timeout），或作业中途适配器丢失</translation>
    </message>
    <message>
        <source>SIGINT (Ctrl-C): the job was stopped and ran its end sequence; a second
signal ends the program at once</source>
        <translation>SIGINT（Ctrl-C）：作业已停止并执行了收尾步骤；
再次发送信号则立即结束程序</translation>
    </message>
    <message>
        <source>SIGTERM, likewise</source>
        <translation>SIGTERM，同上</translation>
    </message>
    <message>
        <source>job records: an SQLite file, or a PostgreSQL server
postgresql://user@host:port/dbname (password from
~/.pgpass; records wait in the local file until sent)
(default TARNLINK_RECORDS, else Tarnlink/records.sqlite
in the user&apos;s data folder)</source>
        <translation>作业记录：SQLite 文件，或 PostgreSQL 服务器
postgresql://user@host:port/dbname（密码取自
~/.pgpass；记录在发送前保存在本地文件中）
（默认 TARNLINK_RECORDS，否则为用户数据目录下的
Tarnlink/records.sqlite）</translation>
    </message>
</context>
<context>
    <name>CliLinkChoice</name>
    <message>
        <source>--%1 takes %2, not &quot;%3&quot;</source>
        <translation>--%1 的取值为 %2，而不是“%3”</translation>
    </message>
    <message>
        <source>--usb-timing applies to --link usb</source>
        <translation>--usb-timing 只用于 --link usb</translation>
    </message>
    <message>
        <source>must be above 0</source>
        <translation>必须大于 0</translation>
    </message>
    <message>
        <source>--baud takes a positive number, not &quot;%1&quot;: %2</source>
        <translation>--baud 需要正数，而不是“%1”：%2</translation>
    </message>
    <message>
        <source>--port, --baud and the other serial options need --link uart</source>
        <translation>--port、--baud 及其他串口选项需要 --link uart</translation>
    </message>
    <message>
        <source>--adapter chooses a HID adapter; the serial link takes --port</source>
        <translation>--adapter 用于选择 HID 适配器；串口连接请用 --port</translation>
    </message>
    <message>
        <source>needs 32-bit register reads, which the SPI bridge does not have: use --link usb or --link uart</source>
        <translation>需要 32 位寄存器读取，而 SPI 桥不支持：请用 --link usb 或 --link uart</translation>
    </message>
</context>
<context>
    <name>CliNumber</name>
    <message>
        <source>hexadecimal</source>
        <translation>十六进制</translation>
    </message>
    <message>
        <source>binary</source>
        <translation>二进制</translation>
    </message>
    <message>
        <source>decimal</source>
        <translation>十进制</translation>
    </message>
    <message>
        <source>larger than %1</source>
        <translation>大于 %1</translation>
    </message>
    <message>
        <source>no digits</source>
        <translation>没有数字</translation>
    </message>
    <message>
        <source>&quot;%1&quot; is not a %2 digit (numbers are decimal, 0x hexadecimal or 0b binary)</source>
        <translation>“%1”不是%2数字（数字可写为十进制、0x 十六进制或 0b 二进制）</translation>
    </message>
    <message>
        <source>a leading 0 does not make an octal number here; leave it out for decimal, or write 0x for hexadecimal, 0b for binary</source>
        <translation>此处开头的 0 不表示八进制；十进制请去掉它，十六进制请写 0x，二进制请写 0b</translation>
    </message>
</context>
<context>
    <name>CliOutput</name>
    <message>
        <source>%1 line %2</source>
        <translation>%1 第 %2 行</translation>
    </message>
    <message>
        <source>warning: %1</source>
        <translation>警告：%1</translation>
    </message>
</context>
<context>
    <name>CliRecording</name>
    <message>
        <source>job record %1 not written: %2</source>
        <translation>作业记录 %1 未写入：%2</translation>
    </message>
    <message>
        <source>job records for %1 still not written after %2 s</source>
        <translation>%1 的作业记录在 %2 秒后仍未写入</translation>
    </message>
    <message>
        <source>no answer within %1 s</source>
        <translation>%1 秒内无应答</translation>
    </message>
    <message>
        <source>job records not sent to %1 (%2); they wait in %3 and the next run sends them</source>
        <translation>作业记录未发送到 %1（%2）；记录保存在 %3 中，下次运行时发送</translation>
    </message>
</context>
<context>
    <name>CliRequest</name>
    <message>
        <source>--version goes alone</source>
        <translation>--version 只能单独使用</translation>
    </message>
    <message>
        <source>&quot;%1&quot; needs a subcommand</source>
        <translation>“%1”需要子命令</translation>
    </message>
    <message>
        <source>unknown command &quot;%1&quot;</source>
        <translation>未知命令“%1”</translation>
    </message>
    <message>
        <source>no command given</source>
        <translation>未给出命令</translation>
    </message>
    <message>
        <source>%1: wrong number of arguments (usage: tarnlink-cli %2)</source>
        <translation>%1：参数个数不对（用法：tarnlink-cli %2）</translation>
    </message>
    <message>
        <source>--%1 belongs to the batch command, not to a batch line</source>
        <translation>--%1 应给 batch 命令本身，而不是批处理中的某一行</translation>
    </message>
    <message>
        <source>%1 does not take --%2</source>
        <translation>%1 不接受 --%2</translation>
    </message>
    <message>
        <source>--quiet leaves out all but results; it does not go with --%1</source>
        <translation>--quiet 只保留结果，不能与 --%1 同用</translation>
    </message>
</context>
<context>
    <name>CliSimulation</name>
    <message>
        <source>--sim-bridges takes 1 to 16</source>
        <translation>--sim-bridges 的取值为 1 到 16</translation>
    </message>
    <message>
        <source>--sim-latency takes 0 to 10000 ms</source>
        <translation>--sim-latency 的取值为 0 到 10000 毫秒</translation>
    </message>
    <message>
        <source>unknown --sim-fault &quot;%1&quot; (known: %2)</source>
        <translation>未知的 --sim-fault“%1”（可用：%2）</translation>
    </message>
    <message>
        <source>--sim-fault %1: no simulated bridge with that number</source>
        <translation>--sim-fault %1：没有该编号的模拟 SPI 桥</translation>
    </message>
</context>
<context>
    <name>DownloadCommand</name>
    <message>
        <source>preview only, nothing was written: add --yes to write the one-time memory, which cannot be written again</source>
        <translation>仅为预览，未写入任何内容：加 --yes 才会写入 OTP 一次性存储器，写入后不能再次写入</translation>
    </message>
    <message>
        <source>preview only, nothing was written: the chip&apos;s one-time memory was written before, so --yes would not write it again (the job only checks its CRC)</source>
        <translation>仅为预览，未写入任何内容：芯片的 OTP 一次性存储器此前已写入，--yes 也不会再次写入（作业只校验其 CRC）</translation>
    </message>
    <message>
        <source> (SPI bridge %1 unplugged)</source>
        <translation>（SPI 桥 %1 已拔出）</translation>
    </message>
    <message>
        <source>must be above 0</source>
        <translation>必须大于 0</translation>
    </message>
    <message>
        <source>image file %1: no such file</source>
        <translation>镜像文件 %1：文件不存在</translation>
    </message>
    <message>
        <source>image file %1: not a regular file</source>
        <translation>镜像文件 %1：不是普通文件</translation>
    </message>
    <message>
        <source>image file %1: cannot be read (%2)</source>
        <translation>镜像文件 %1：无法读取（%2）</translation>
    </message>
    <message>
        <source>image file %1: empty</source>
        <translation>镜像文件 %1：文件为空</translation>
    </message>
    <message>
        <source>image file %1: larger than %2 bytes</source>
        <translation>镜像文件 %1：大于 %2 字节</translation>
    </message>
    <message>
        <source>image file %1: %2 bytes do not fit the %3-byte flash</source>
        <translation>镜像文件 %1：%2 字节放不进 %3 字节的闪存</translation>
    </message>
    <message>
        <source>image file %1: %2 bytes reach the CRC area at 0x%3 of the OTP</source>
        <translation>镜像文件 %1：%2 字节会覆盖 OTP 中 0x%3 处的 CRC 区</translation>
    </message>
    <message>
        <source>--timeout takes a number of seconds, not &quot;%1&quot;: %2</source>
        <translation>--timeout 需要秒数，而不是“%1”：%2</translation>
    </message>
    <message>
        <source>%1 runs over the SPI bridge only (--link spi)</source>
        <translation>%1 只能经 SPI 桥运行（--link spi）</translation>
    </message>
    <message>
        <source>--all programs every bridge; leave out --adapter</source>
        <translation>--all 会烧录所有 SPI 桥；请去掉 --adapter</translation>
    </message>
    <message>
        <source>yes</source>
        <translation>是</translation>
    </message>
    <message>
        <source>no, it was written before</source>
        <translation>否，此前已写入</translation>
    </message>
    <message>
        <source>unknown: %1</source>
        <translation>未知：%1</translation>
    </message>
    <message>
        <source>otp%1: %2, %3 bytes, CRC-32/MPEG-2 %4, chip blank: %5</source>
        <translation>otp%1：%2，%3 字节，CRC-32/MPEG-2 %4，芯片为空：%5</translation>
    </message>
    <message>
        <source> on %1</source>
        <translation>（%1）</translation>
    </message>
    <message>
        <source>the job was not started</source>
        <translation>作业未启动</translation>
    </message>
    <message>
        <source>the job was stopped and ended: %1</source>
        <translation>作业已停止并结束：%1</translation>
    </message>
    <message>
        <source>the job did not end within %1 s of the stop request</source>
        <translation>请求停止后 %1 秒内作业未结束</translation>
    </message>
    <message>
        <source>interrupted by %1%2; %3</source>
        <translation>被 %1 中断%2；%3</translation>
    </message>
    <message>
        <source>no result within %1 s%2; the job was stopped</source>
        <translation>%1 秒内没有结果%2；作业已停止</translation>
    </message>
    <message>
        <source>%1 successful%2: %3, %4 bytes</source>
        <translation>%1 成功%2：%3，%4 字节</translation>
    </message>
</context>
<context>
    <name>ListCommand</name>
    <message>
        <source>  serial %1</source>
        <translation>  序列号 %1</translation>
    </message>
    <message>
        <source>  no permission</source>
        <translation>  无权限</translation>
    </message>
    <message>
        <source>  held by another program</source>
        <translation>  被另一个程序占用</translation>
    </message>
    <message>
        <source>  firmware &quot;%1&quot;</source>
        <translation>  固件“%1”</translation>
    </message>
    <message>
        <source>  firmware %1</source>
        <translation>  固件 %1</translation>
    </message>
    <message>
        <source>no adapter found. %1</source>
        <translation>未找到适配器。%1</translation>
    </message>
    <message>
        <source>no adapter: %1</source>
        <translation>没有可用的适配器：%1</translation>
    </message>
</context>
<context>
    <name>RecordsCommand</name>
    <message>
        <source>--since takes a date, a date and time (ISO 8601, UTC unless a zone is given) or a span such as 30m, 12h, 7d, not &quot;%1&quot;</source>
        <translation>--since 需要日期、日期和时间（ISO 8601，未给时区时为 UTC）或时间跨度（如 30m、12h、7d），而不是“%1”</translation>
    </message>
    <message>
        <source>--result takes ok, failed or stopped, not &quot;%1&quot;</source>
        <translation>--result 的取值为 ok、failed 或 stopped，而不是“%1”</translation>
    </message>
    <message>
        <source>--image takes the image&apos;s SHA-256, 64 hex digits, not &quot;%1&quot;</source>
        <translation>--image 需要镜像的 SHA-256（64 位 hex 数字），而不是“%1”</translation>
    </message>
    <message>
        <source>records export writes CSV: add --csv</source>
        <translation>records export 输出 CSV：请加 --csv</translation>
    </message>
    <message>
        <source>--csv and --json: choose one</source>
        <translation>--csv 和 --json 只能选一个</translation>
    </message>
    <message>
        <source>%1 records written to %2</source>
        <translation>%1 条记录已写入 %2</translation>
    </message>
    <message>
        <source>no job records match (%1)</source>
        <translation>没有符合条件的作业记录（%1）</translation>
    </message>
</context>
<context>
    <name>RegCommand</name>
    <message>
        <source>register type &quot;%1&quot; is not 1/sfr, 2/dig or 3/ana</source>
        <translation>寄存器类型“%1”不是 1/sfr、2/dig 或 3/ana</translation>
    </message>
    <message>
        <source>register address &quot;%1&quot; is not a number from 0 to 0xff: %2</source>
        <translation>寄存器地址“%1”不是 0 到 0xff 之间的数：%2</translation>
    </message>
    <message>
        <source>--width takes 8 or 32, not &quot;%1&quot;</source>
        <translation>--width 的取值为 8 或 32，而不是“%1”</translation>
    </message>
    <message>
        <source>value &quot;%1&quot; is not a number that fits %2 bits: %3</source>
        <translation>值“%1”不是 %2 位能容纳的数：%3</translation>
    </message>
    <message>
        <source>writing %1 register %2 failed: %3</source>
        <translation>写入 %1 寄存器 %2 失败：%3</translation>
    </message>
    <message>
        <source>reading %1 register %2 failed: %3</source>
        <translation>读取 %1 寄存器 %2 失败：%3</translation>
    </message>
    <message>
        <source>ok</source>
        <translation>完成</translation>
    </message>
</context>
<context>
    <name>RegDiffCommand</name>
    <message>
        <source>--strict: %1</source>
        <translation>--strict：%1</translation>
    </message>
    <message>
        <source>standard input</source>
        <translation>标准输入</translation>
    </message>
    <message>
        <source>dump file %1: no line names a register of %2</source>
        <translation>转储文件 %1：没有一行对应 %2 中的寄存器</translation>
    </message>
    <message>
        <source>reading register %1 failed: %2</source>
        <translation>读取寄存器 %1 失败：%2</translation>
    </message>
    <message>
        <source>chip</source>
        <translation>芯片</translation>
    </message>
    <message>
        <source>  bits in no field: %1</source>
        <translation>  不属于任何位域的位：%1</translation>
    </message>
    <message>
        <source>no differences between %1 and %2 (%3 registers)</source>
        <translation>%1 与 %2 没有差异（%3 个寄存器）</translation>
    </message>
    <message>
        <source>%1 of %2 registers differ between %3 and %4</source>
        <translation>%3 与 %4 之间有 %1 个寄存器不同（共 %2 个）</translation>
    </message>
    <message>
        <source>(not named)</source>
        <translation>（未列出）</translation>
    </message>
</context>
<context>
    <name>RegExportCommand</name>
    <message>
        <source>--format c|json|csv is missing</source>
        <translation>缺少 --format c|json|csv</translation>
    </message>
    <message>
        <source>--format takes c, json or csv, not &quot;%1&quot;</source>
        <translation>--format 的取值为 c、json 或 csv，而不是“%1”</translation>
    </message>
    <message>
        <source>--from-chip and --from-dump exclude each other</source>
        <translation>--from-chip 与 --from-dump 不能同用</translation>
    </message>
    <message>
        <source>export file %1 is the definition file itself</source>
        <translation>导出文件 %1 就是定义文件本身</translation>
    </message>
    <message>
        <source>--strict: %1</source>
        <translation>--strict：%1</translation>
    </message>
    <message>
        <source>standard input</source>
        <translation>标准输入</translation>
    </message>
    <message>
        <source>dump file %1: no line names a register of %2</source>
        <translation>转储文件 %1：没有一行对应 %2 中的寄存器</translation>
    </message>
    <message>
        <source>reading register %1 failed: %2</source>
        <translation>读取寄存器 %1 失败：%2</translation>
    </message>
    <message>
        <source>export file %1; nothing was replaced</source>
        <translation>导出文件 %1；未替换任何文件</translation>
    </message>
    <message>
        <source>%1 registers exported to %2</source>
        <translation>%1 个寄存器已导出到 %2</translation>
    </message>
</context>
<context>
    <name>RegFileCommand</name>
    <message>
        <source>%1 %2: no such file</source>
        <translation>%1 %2：文件不存在</translation>
    </message>
    <message>
        <source>%1 %2: not a regular file</source>
        <translation>%1 %2：不是普通文件</translation>
    </message>
    <message>
        <source>%1 %2: cannot be read</source>
        <translation>%1 %2：无法读取</translation>
    </message>
    <message>
        <source>definition file</source>
        <translation>定义文件</translation>
    </message>
    <message>
        <source>definition file %1: larger than %2 bytes</source>
        <translation>定义文件 %1：大于 %2 字节</translation>
    </message>
    <message>
        <source>definition file %1: its name says no register type (sfr, dig or ana)</source>
        <translation>定义文件 %1：文件名中没有寄存器类型（sfr、dig 或 ana）</translation>
    </message>
    <message>
        <source>definition file %1: no [Register0] group, so no registers</source>
        <translation>定义文件 %1：没有 [Register0] 组，因此没有寄存器</translation>
    </message>
    <message>
        <source>--strict: %1</source>
        <translation>--strict：%1</translation>
    </message>
    <message>
        <source>%1: %2 registers, no problems</source>
        <translation>%1：%2 个寄存器，没有问题</translation>
    </message>
    <message>
        <source>%1 problems in %2</source>
        <translation>%2 中有 %1 个问题</translation>
    </message>
    <message>
        <source>dump file %1 is the definition file itself</source>
        <translation>转储文件 %1 就是定义文件本身</translation>
    </message>
    <message>
        <source>reading register %1 failed: %2</source>
        <translation>读取寄存器 %1 失败：%2</translation>
    </message>
    <message>
        <source>dump file %1; nothing was replaced</source>
        <translation>转储文件 %1；未替换任何文件</translation>
    </message>
    <message>
        <source>%1 registers dumped to %2</source>
        <translation>%1 个寄存器已转储到 %2</translation>
    </message>
    <message>
        <source>standard input</source>
        <translation>标准输入</translation>
    </message>
    <message>
        <source>dump file %1: no line names a register of %2</source>
        <translation>转储文件 %1：没有一行对应 %2 中的寄存器</translation>
    </message>
    <message>
        <source>would write: %1</source>
        <translation>将写入：%1</translation>
    </message>
    <message>
        <source>writing register %1 failed: %2</source>
        <translation>写入寄存器 %1 失败：%2</translation>
    </message>
    <message>
        <source>%1 registers written</source>
        <translation>已写入 %1 个寄存器</translation>
    </message>
    <message>
        <source>dump file %1: no such file</source>
        <translation>转储文件 %1：文件不存在</translation>
    </message>
    <message>
        <source>dump file %1: %2</source>
        <translation>转储文件 %1：%2</translation>
    </message>
    <message>
        <source>dump file refused, nothing written:
%1</source>
        <translation>转储文件被拒绝，未写入任何内容：
%1</translation>
    </message>
</context>
<context>
    <name>RegWatchCommand</name>
    <message>
        <source>--interval takes milliseconds from 1 to %1, not &quot;%2&quot;%3</source>
        <translation>--interval 需要 1 到 %1 之间的毫秒数，而不是“%2”%3</translation>
    </message>
    <message>
        <source>--count takes a number of changes from 1, not &quot;%1&quot;%2</source>
        <translation>--count 需要不小于 1 的变化次数，而不是“%1”%2</translation>
    </message>
    <message>
        <source>--timeout takes a number of seconds, not &quot;%1&quot;%2</source>
        <translation>--timeout 需要秒数，而不是“%1”%2</translation>
    </message>
    <message>
        <source>watching %1 failed after %2 changes: %3</source>
        <translation>监视 %1 在 %2 次变化后失败：%3</translation>
    </message>
    <message>
        <source>interrupted by %1 after %2 changes</source>
        <translation>在 %2 次变化后被 %1 中断</translation>
    </message>
    <message>
        <source>%1 of %2 changes within %3 s</source>
        <translation>%3 秒内只有 %1 次变化（要求 %2 次）</translation>
    </message>
    <message>
        <source>%1 changes in %2 s</source>
        <translation>%2 秒内 %1 次变化</translation>
    </message>
    <message>
        <source>%1 %2: %3 (every %4 ms)</source>
        <translation>%1 %2：%3（每 %4 毫秒）</translation>
    </message>
</context>
<context>
    <name>RfCommand</name>
    <message>
        <source>rate &quot;%1&quot; is not 2M, 1M or 250K</source>
        <translation>速率“%1”不是 2M、1M 或 250K</translation>
    </message>
</context>
<context>
    <name>RfContinuousCommand</name>
    <message>
        <source>--csv needs a FILE</source>
        <translation>--csv 需要 FILE</translation>
    </message>
    <message>
        <source>unexpected argument &quot;%1&quot;</source>
        <translation>多余的参数“%1”</translation>
    </message>
    <message>
        <source>direction &quot;%1&quot; is not send or recv</source>
        <translation>方向“%1”不是 send 或 recv</translation>
    </message>
    <message>
        <source>--duration SECONDS is needed</source>
        <translation>需要 --duration SECONDS</translation>
    </message>
    <message>
        <source>CSV file not written: %1</source>
        <translation>CSV 文件未写入：%1</translation>
    </message>
    <message>
        <source>Stop test fail. %1</source>
        <translation>停止测试失败。%1</translation>
    </message>
    <message>
        <source>interrupted by %1; the test was stopped. %2</source>
        <translation>被 %1 中断；测试已停止。%2</translation>
    </message>
    <message>
        <source>the continuous test needs the USB adapter: use --link usb</source>
        <translation>连续发送测试需要 USB 适配器：请用 --link usb</translation>
    </message>
    <message>
        <source>Start test fail.</source>
        <translation>启动测试失败。</translation>
    </message>
</context>
</TS>
