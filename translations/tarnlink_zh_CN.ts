<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="zh_CN">
<context>
    <name>BerTest</name>
    <message>
        <source>Read BER--Total count=%1,Error count=%2,BER=%3%.</source>
        <translation>读取误码率--总计数=%1，错误计数=%2，误码率=%3%。</translation>
    </message>
    <message>
        <source>Read BER fail.</source>
        <translation>读取误码率失败。</translation>
    </message>
    <message>
        <source>not read</source>
        <translation>未读取</translation>
    </message>
    <message>
        <source>BER result: total count %1, error count %2</source>
        <translation>误码率结果：总计数 %1，错误计数 %2</translation>
    </message>
    <message>
        <source>, BER %1%</source>
        <translation>，误码率 %1%</translation>
    </message>
    <message>
        <source>, pass: both counters read and counting stopped.</source>
        <translation>，通过：两个计数器均已读取，计数已停止。</translation>
    </message>
    <message>
        <source>, fail: %1</source>
        <translation>，失败：%1</translation>
    </message>
    <message>
        <source>the chip counted nothing (total count 0).</source>
        <translation>芯片未计数（总计数为 0）。</translation>
    </message>
    <message>
        <source>Read BER end.</source>
        <translation>读取误码率结束。</translation>
    </message>
    <message>
        <source>BER--Total count:0,fail.</source>
        <translation>误码率--总计数：0，失败。</translation>
    </message>
</context>
<context>
    <name>DemoMain</name>
    <message>
        <source> [simulated adapters]</source>
        <translation> [模拟适配器]</translation>
    </message>
    <message>
        <source>Simulated serial target of the demo: %1</source>
        <translation>演示程序的模拟串口目标：%1</translation>
    </message>
    <message>
        <source>No simulated serial target in the demo: %1</source>
        <translation>演示程序没有模拟串口目标：%1</translation>
    </message>
</context>
<context>
    <name>DownloadChecks</name>
    <message>
        <source>Set download mode failed.</source>
        <translation>设置烧录模式失败。</translation>
    </message>
    <message>
        <source>Read CRC status failed.</source>
        <translation>读取 CRC 状态失败。</translation>
    </message>
    <message>
        <source>Read CRC all value failed.</source>
        <translation>读取 CRC 全部值失败。</translation>
    </message>
    <message>
        <source>Read Mbist status failed.</source>
        <translation>读取 MBIST 状态失败。</translation>
    </message>
    <message>
        <source>Write fail.</source>
        <translation>写入失败。</translation>
    </message>
    <message>
        <source>Read fail.</source>
        <translation>读取失败。</translation>
    </message>
    <message>
        <source>Set download mode fail.</source>
        <translation>设置烧录模式失败。</translation>
    </message>
</context>
<context>
    <name>DownloadStaging</name>
    <message>
        <source>Image file not exists.</source>
        <translation>镜像文件不存在。</translation>
    </message>
    <message>
        <source>Image file can not read.</source>
        <translation>镜像文件无法读取。</translation>
    </message>
    <message>
        <source>Image file can not open.</source>
        <translation>镜像文件无法打开。</translation>
    </message>
    <message>
        <source>Image file larger than %1 bytes.</source>
        <translation>镜像文件大于 %1 字节。</translation>
    </message>
    <message>
        <source>Temp file open error.</source>
        <translation>临时文件打开出错。</translation>
    </message>
    <message>
        <source>Create temp file fail.</source>
        <translation>创建临时文件失败。</translation>
    </message>
    <message>
        <source>Image file copy to temp path fail.</source>
        <translation>镜像文件复制到临时路径失败。</translation>
    </message>
</context>
<context>
    <name>KmodCalibration</name>
    <message>
        <source>KMOD %1 result: </source>
        <translation>KMOD %1 结果：</translation>
    </message>
    <message>
        <source>count %1</source>
        <translation>计数 %1</translation>
    </message>
    <message>
        <source>count not measured</source>
        <translation>计数未测得</translation>
    </message>
    <message>
        <source>, code 0x%1 written (0x5a bit 0 = %2, 0x5b = 0x%3)</source>
        <translation>，已写入代码 0x%1（0x5a 位 0 = %2，0x5b = 0x%3）</translation>
    </message>
    <message>
        <source>, no code written</source>
        <translation>，未写入代码</translation>
    </message>
    <message>
        <source>, pass.</source>
        <translation>，通过。</translation>
    </message>
    <message>
        <source>, fail: %1</source>
        <translation>，失败：%1</translation>
    </message>
    <message>
        <source>KMOD calibration %1 OK.</source>
        <translation>KMOD 校准 %1 成功。</translation>
    </message>
    <message>
        <source>KMOD calibration %1 fail.</source>
        <translation>KMOD 校准 %1 失败。</translation>
    </message>
</context>
<context>
    <name>LanguageMenu</name>
    <message>
        <source>&amp;Language</source>
        <translation>语言(&amp;L)</translation>
    </message>
</context>
<context>
    <name>LinkController</name>
    <message>
        <source>Device Connected</source>
        <translation>设备已连接</translation>
    </message>
    <message>
        <source>Device Disconnected</source>
        <translation>设备已断开</translation>
    </message>
    <message>
        <source>link closed (Disconnect)</source>
        <translation>连接已关闭（断开）</translation>
    </message>
    <message>
        <source>chip not read (device busy)</source>
        <translation>未读取芯片（设备忙）</translation>
    </message>
    <message>
        <source>%1 via %2</source>
        <translation>%1，经由 %2</translation>
    </message>
    <message>
        <source>%1 Connected,%2,%3,%4,%5,%6</source>
        <translation>%1 已连接,%2,%3,%4,%5,%6</translation>
    </message>
    <message>
        <source>Device Connected,Device ID:%1</source>
        <translation>设备已连接，设备 ID：%1</translation>
    </message>
    <message>
        <source>%1 Disconnected,%2,%3,%4,%5,%6</source>
        <translation>%1 已断开,%2,%3,%4,%5,%6</translation>
    </message>
</context>
<context>
    <name>LinkDiagnostics</name>
    <message>
        <source>USB adapter</source>
        <translation>USB 适配器</translation>
    </message>
    <message>
        <source>SPI bridge</source>
        <translation>SPI 桥</translation>
    </message>
    <message>
        <source>serial port %1</source>
        <translation>串口 %1</translation>
    </message>
    <message>
        <source>USB adapter %1 #%2</source>
        <translation>USB 适配器 %1 #%2</translation>
    </message>
    <message>
        <source>SPI bridge %1</source>
        <translation>SPI 桥 %1</translation>
    </message>
    <message>
        <source>no chip answer</source>
        <translation>芯片无应答</translation>
    </message>
    <message>
        <source>chip %1</source>
        <translation>芯片 %1</translation>
    </message>
    <message>
        <source>unknown chip %1</source>
        <translation>未知芯片 %1</translation>
    </message>
    <message>
        <source>firmware V2.5.8</source>
        <translation>固件 V2.5.8</translation>
    </message>
    <message>
        <source>firmware not V2.5.8</source>
        <translation>固件不是 V2.5.8</translation>
    </message>
    <message>
        <source>Tarnlink looks for: SPI bridge %1 (SPI mode), USB adapter %2 (USB mode), the serial port chosen in UART Config (UART mode).</source>
        <translation>Tarnlink 查找：SPI 桥 %1（SPI 模式）、USB 适配器 %2（USB 模式）、在 UART 配置中选择的串口（UART 模式）。</translation>
    </message>
    <message>
        <source>no permission to open %1: install the udev rule %2 (README, &quot;Access to the adapters&quot;) and re-plug the adapter</source>
        <translation>无权限打开 %1：请安装 udev 规则 %2（见 README 的 &quot;Access to the adapters&quot;），然后重新插拔适配器</translation>
    </message>
    <message>
        <source>cannot open %1: another program holds it; close that program and connect again</source>
        <translation>无法打开 %1：另一个程序正占用它；请关闭该程序后重新连接</translation>
    </message>
    <message>
        <source>no %1 (%2) found</source>
        <translation>未找到 %1 (%2)</translation>
    </message>
    <message>
        <source>no serial port chosen in UART Config</source>
        <translation>未在 UART 配置中选择串口</translation>
    </message>
    <message>
        <source>serial port %1 is not open</source>
        <translation>串口 %1 未打开</translation>
    </message>
    <message>
        <source>serial port %1 not found</source>
        <translation>未找到串口 %1</translation>
    </message>
    <message>
        <source>no permission to open serial port %1 (the user needs the port&apos;s group, e.g. dialout)</source>
        <translation>无权限打开串口 %1（用户需要加入该端口的组，例如 dialout）</translation>
    </message>
    <message>
        <source>serial port %1 is busy: another program has it open</source>
        <translation>串口 %1 忙：另一个程序已打开它</translation>
    </message>
    <message>
        <source>serial port %1 could not be opened: %2</source>
        <translation>串口 %1 无法打开：%2</translation>
    </message>
    <message>
        <source>the serial target did not answer the probe read</source>
        <translation>串口目标未应答探测读取</translation>
    </message>
    <message>
        <source>the chip did not answer the probe read</source>
        <translation>芯片未应答探测读取</translation>
    </message>
</context>
<context>
    <name>LinkMenu</name>
    <message>
        <source>warning</source>
        <translation>警告</translation>
    </message>
    <message>
        <source>Device busy,Please wait.</source>
        <translation>设备忙，请稍候。</translation>
    </message>
    <message>
        <source>The continuous RF test is running; stop it first (Stop on the RF_TEST page).</source>
        <translation>连续射频测试正在运行；请先停止（RF_TEST 页上的“停止”）。</translation>
    </message>
    <message>
        <source>Connect device fail.</source>
        <translation>连接设备失败。</translation>
    </message>
    <message>
        <source>USB MODE</source>
        <translation>USB 模式</translation>
    </message>
    <message>
        <source>UART MODE</source>
        <translation>UART 模式</translation>
    </message>
    <message>
        <source>SPI MODE</source>
        <translation>SPI 模式</translation>
    </message>
</context>
<context>
    <name>LinkRequirement</name>
    <message>
        <source>The continuous test</source>
        <translation>连续测试</translation>
    </message>
    <message>
        <source>Update</source>
        <translation>更新</translation>
    </message>
    <message>
        <source>The CRC check</source>
        <translation>CRC 校验</translation>
    </message>
    <message>
        <source>The Mbist check</source>
        <translation>MBIST 检查</translation>
    </message>
    <message>
        <source>The OTP blank check</source>
        <translation>OTP 空白检查</translation>
    </message>
    <message>
        <source>REG Write</source>
        <translation>寄存器写入</translation>
    </message>
    <message>
        <source>REG Read</source>
        <translation>寄存器读取</translation>
    </message>
    <message>
        <source>OTP Write</source>
        <translation>OTP 写入</translation>
    </message>
    <message>
        <source>OTP Read</source>
        <translation>OTP 读取</translation>
    </message>
    <message>
        <source>The OTP download</source>
        <translation>OTP 烧录</translation>
    </message>
    <message>
        <source>The flash download</source>
        <translation>闪存烧录</translation>
    </message>
    <message>
        <source>The DOWNLOAD page</source>
        <translation>DOWNLOAD 页</translation>
    </message>
    <message>
        <source> or </source>
        <translation> 或 </translation>
    </message>
    <message>
        <source>the %1 link</source>
        <translation>%1 连接</translation>
    </message>
    <message>
        <source>the %1 link (Port &gt; %1)</source>
        <translation>%1 连接（端口 &gt; %1）</translation>
    </message>
    <message>
        <source>no link</source>
        <translation>无连接</translation>
    </message>
    <message>
        <source>%1 needs %2; the link in use is %3.</source>
        <translation>%1 需要 %2；当前使用的是 %3。</translation>
    </message>
    <message>
        <source> Nothing was sent.</source>
        <translation>未发送任何内容。</translation>
    </message>
</context>
<context>
    <name>MainWindow</name>
    <message>
        <source>File(&amp;F)</source>
        <translation>文件(&amp;F)</translation>
    </message>
    <message>
        <source>Port(&amp;P)</source>
        <translation>端口(&amp;P)</translation>
    </message>
    <message>
        <source>Connect(&amp;C)</source>
        <translation>连接(&amp;C)</translation>
    </message>
    <message>
        <source>Help(&amp;H)</source>
        <translation>帮助(&amp;H)</translation>
    </message>
    <message>
        <source>Exit</source>
        <translation>退出</translation>
    </message>
    <message>
        <source>Connect</source>
        <translation>连接</translation>
    </message>
    <message>
        <source>Disconnect</source>
        <translation>断开</translation>
    </message>
    <message>
        <source>About</source>
        <translation>关于</translation>
    </message>
    <message>
        <source>USB(&amp;U)</source>
        <translation>USB(&amp;U)</translation>
    </message>
    <message>
        <source>SPI(&amp;S)</source>
        <translation>SPI(&amp;S)</translation>
    </message>
    <message>
        <source>UART(&amp;A)</source>
        <translation>UART(&amp;A)</translation>
    </message>
    <message>
        <source>USB Fixed Pauses</source>
        <translation>USB 固定延时</translation>
    </message>
    <message>
        <source>Pause 100 ms before each USB answer and 10 ms after each write, for adapters that need it</source>
        <translation>每次 USB 应答前暂停 100 ms、每次写入后暂停 10 ms，用于需要延时的适配器</translation>
    </message>
    <message>
        <source>UART Config</source>
        <translation>UART 配置</translation>
    </message>
    <message>
        <source>Full Feature</source>
        <translation>完整功能</translation>
    </message>
    <message>
        <source>Needs Full Feature (File &gt; Full Feature).</source>
        <translation>需要完整功能（文件 &gt; 完整功能）。</translation>
    </message>
    <message>
        <source>warning</source>
        <translation>警告</translation>
    </message>
    <message>
        <source>SPI FW vesion error.</source>
        <translation>SPI 固件版本错误。</translation>
    </message>
    <message>
        <source>Sure to exit?</source>
        <translation>确定退出？</translation>
    </message>
    <message>
        <source>%1<byte value="xd"/>
Version:%2<byte value="xd"/>
Build:%3<byte value="xd"/>
</source>
        <translation>%1<byte value="xd"/>
版本：%2<byte value="xd"/>
构建：%3<byte value="xd"/>
</translation>
    </message>
    <message>
        <source>Tool Info</source>
        <translation>工具信息</translation>
    </message>
</context>
<context>
    <name>OtpWriteFacts</name>
    <message>
        <source>Write this image into the chip&apos;s OTP memory? One-time memory cannot be erased or written again.</source>
        <translation>将此镜像烧录到芯片的 OTP 存储器？一次性存储器无法擦除，也无法再次写入。</translation>
    </message>
    <message>
        <source>Image: %1</source>
        <translation>镜像：%1</translation>
    </message>
    <message>
        <source>first %1 bytes, written at %2</source>
        <translation>前 %1 字节，写入位置 %2</translation>
    </message>
    <message>
        <source>Write %1 to OTP address %2? One-time memory cannot be erased or written again.</source>
        <translation>将 %1 写入 OTP 地址 %2？一次性存储器无法擦除，也无法再次写入。</translation>
    </message>
    <message>
        <source>Value: %1 at OTP address %2</source>
        <translation>值：%1，OTP 地址 %2</translation>
    </message>
    <message>
        <source>yes (all 0xFF)</source>
        <translation>是（全部为 0xFF）</translation>
    </message>
    <message>
        <source>no, it was written before</source>
        <translation>否，之前已写入过</translation>
    </message>
    <message>
        <source>unknown (%1)</source>
        <translation>未知（%1）</translation>
    </message>
    <message>
        <source>%1
Size: %2 bytes
CRC-32/MPEG-2: %3 (%4)
Chip reads blank: %5</source>
        <translation>%1
大小：%2 字节
CRC-32/MPEG-2：%3（%4）
芯片读出为空白：%5</translation>
    </message>
</context>
<context>
    <name>PacketFigures</name>
    <message>
        <source>Expected</source>
        <translation>预期</translation>
    </message>
    <message>
        <source>not set</source>
        <translation>未设置</translation>
    </message>
    <message>
        <source>Received</source>
        <translation>已接收</translation>
    </message>
    <message>
        <source>In order</source>
        <translation>按序</translation>
    </message>
    <message>
        <source>Duplicated</source>
        <translation>重复</translation>
    </message>
    <message>
        <source>Out of order</source>
        <translation>乱序</translation>
    </message>
    <message>
        <source>Missing</source>
        <translation>丢失</translation>
    </message>
    <message>
        <source>PER</source>
        <translation>PER</translation>
    </message>
    <message>
        <source>Elapsed</source>
        <translation>已用时间</translation>
    </message>
    <message>
        <source>Packets/s</source>
        <translation>包/秒</translation>
    </message>
    <message>
        <source>Since last</source>
        <translation>距上次</translation>
    </message>
    <message>
        <source>Continuous test summary: %1.</source>
        <translation>连续测试汇总：%1。</translation>
    </message>
</context>
<context>
    <name>PacketRateChart</name>
    <message>
        <source>s</source>
        <translation>秒</translation>
    </message>
    <message>
        <source>packets/s</source>
        <translation>包/秒</translation>
    </message>
    <message>
        <source>PER %</source>
        <translation>PER %</translation>
    </message>
    <message>
        <source>the chart could not be drawn</source>
        <translation>图表无法绘制</translation>
    </message>
</context>
<context>
    <name>PacketStatisticsPanel</name>
    <message>
        <source>Statistics</source>
        <translation>统计</translation>
    </message>
</context>
<context>
    <name>PageSwitcher</name>
    <message>
        <source>RF_TEST needs the USB link (Port &gt; USB).</source>
        <translation>RF_TEST 需要 USB 连接（端口 &gt; USB）。</translation>
    </message>
    <message>
        <source>DOWNLOAD needs the SPI link (Port &gt; SPI).</source>
        <translation>DOWNLOAD 需要 SPI 连接（端口 &gt; SPI）。</translation>
    </message>
</context>
<context>
    <name>PasswordDialog</name>
    <message>
        <source>Password</source>
        <translation>密码</translation>
    </message>
    <message>
        <source>PassWord:</source>
        <translation>密码：</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>确定</translation>
    </message>
    <message>
        <source>warning</source>
        <translation>警告</translation>
    </message>
    <message>
        <source>wrong password!</source>
        <translation>密码错误！</translation>
    </message>
</context>
<context>
    <name>QBinLineEdit</name>
    <message>
        <source>0</source>
        <translation>0</translation>
    </message>
    <message>
        <source>31</source>
        <translation>31</translation>
    </message>
    <message>
        <source>28</source>
        <translation>28</translation>
    </message>
    <message>
        <source>24</source>
        <translation>24</translation>
    </message>
    <message>
        <source>20</source>
        <translation>20</translation>
    </message>
    <message>
        <source>16</source>
        <translation>16</translation>
    </message>
    <message>
        <source>12</source>
        <translation>12</translation>
    </message>
    <message>
        <source>8</source>
        <translation>8</translation>
    </message>
    <message>
        <source>4</source>
        <translation>4</translation>
    </message>
    <message>
        <source>0x</source>
        <translation>0x</translation>
    </message>
</context>
<context>
    <name>QHID_Download</name>
    <message>
        <source>ZEV Oderavure</source>
        <translation>ZEV Oderavure</translation>
    </message>
    <message>
        <source>DOWN FILE</source>
        <translation>烧录文件</translation>
    </message>
    <message>
        <source>...</source>
        <translation>...</translation>
    </message>
    <message>
        <source>Click to select binary file</source>
        <translation>点击选择二进制文件</translation>
    </message>
    <message>
        <source>DUMP FILE</source>
        <translation>导出文件</translation>
    </message>
    <message>
        <source>OTP</source>
        <translation>OTP</translation>
    </message>
    <message>
        <source>Debug</source>
        <translation>调试</translation>
    </message>
    <message>
        <source>Check</source>
        <translation>检查</translation>
    </message>
    <message>
        <source>CRC</source>
        <translation>CRC</translation>
    </message>
    <message>
        <source>Done</source>
        <translation>完成</translation>
    </message>
    <message>
        <source>Pass</source>
        <translation>通过</translation>
    </message>
    <message>
        <source>Fail</source>
        <translation>失败</translation>
    </message>
    <message>
        <source>Mbist</source>
        <translation>MBIST</translation>
    </message>
    <message>
        <source>REG</source>
        <translation>寄存器</translation>
    </message>
    <message>
        <source>Write</source>
        <translation>写入</translation>
    </message>
    <message>
        <source>Read</source>
        <translation>读取</translation>
    </message>
    <message>
        <source>Device not connected,Please check.</source>
        <translation>设备未连接，请检查。</translation>
    </message>
    <message>
        <source>Device busy,Please wait.</source>
        <translation>设备忙，请稍候。</translation>
    </message>
    <message>
        <source>Open download binary file</source>
        <translation>打开烧录二进制文件</translation>
    </message>
    <message>
        <source>Save dump binary file</source>
        <translation>保存导出二进制文件</translation>
    </message>
    <message>
        <source>Download</source>
        <translation>烧录</translation>
    </message>
    <message>
        <source>Upload</source>
        <translation>读出</translation>
    </message>
    <message>
        <source>Erase</source>
        <translation>擦除</translation>
    </message>
    <message>
        <source>Read CRC status done.</source>
        <translation>读取 CRC 状态完成。</translation>
    </message>
    <message>
        <source>Read Mbist status done.</source>
        <translation>读取 MBIST 状态完成。</translation>
    </message>
    <message>
        <source>Write OK.</source>
        <translation>写入成功。</translation>
    </message>
    <message>
        <source>Read OK.</source>
        <translation>读取成功。</translation>
    </message>
    <message>
        <source>REG: a register of the SPI bridge adapter itself (work mode, CRC, MBIST and OTP status),
not the target chip&apos;s register of the same address (REG_ASST pages show those).</source>
        <translation>寄存器：SPI 桥适配器自身的寄存器（工作模式、CRC、MBIST 和 OTP 状态），
不是目标芯片中同一地址的寄存器（REG_ASST 页显示目标芯片寄存器）。</translation>
    </message>
    <message>
        <source>Result of the last check (not a setting)</source>
        <translation>上次检查的结果（不是设置项）</translation>
    </message>
    <message>
        <source> Its download, checks and debug accesses are refused.</source>
        <translation>其烧录、检查和调试访问均被拒绝。</translation>
    </message>
    <message>
        <source>warning</source>
        <translation>警告</translation>
    </message>
    <message>
        <source>Write OTP</source>
        <translation>写入 OTP</translation>
    </message>
    <message>
        <source>OTP download cancelled; nothing was written.</source>
        <translation>OTP 烧录已取消；未写入任何内容。</translation>
    </message>
    <message>
        <source>OTP Write cancelled; nothing was written.</source>
        <translation>OTP 写入已取消；未写入任何内容。</translation>
    </message>
</context>
<context>
    <name>QHID_Worker</name>
    <message>
        <source>Check download image file.</source>
        <translation>检查烧录镜像文件。</translation>
    </message>
    <message>
        <source>check image file fail.</source>
        <translation>检查镜像文件失败。</translation>
    </message>
    <message>
        <source>Open file %1 failed.</source>
        <translation>打开文件 %1 失败。</translation>
    </message>
    <message>
        <source>Image file size over flash size.</source>
        <translation>镜像文件大小超过闪存容量。</translation>
    </message>
    <message>
        <source>Set VCC&amp;VPP status.</source>
        <translation>设置 VCC&amp;VPP 状态。</translation>
    </message>
    <message>
        <source>set VCC&amp;VPP status fail.</source>
        <translation>设置 VCC&amp;VPP 状态失败。</translation>
    </message>
    <message>
        <source>Reset target dut.</source>
        <translation>复位目标芯片。</translation>
    </message>
    <message>
        <source>Erase target flash.</source>
        <translation>擦除目标闪存。</translation>
    </message>
    <message>
        <source>erase target flash fail.</source>
        <translation>擦除目标闪存失败。</translation>
    </message>
    <message>
        <source>Download flash stand by.</source>
        <translation>闪存烧录准备就绪。</translation>
    </message>
    <message>
        <source>download stand by fail.</source>
        <translation>烧录准备失败。</translation>
    </message>
    <message>
        <source>Start download flash...</source>
        <translation>开始烧录闪存...</translation>
    </message>
    <message>
        <source>download flash fail.</source>
        <translation>烧录闪存失败。</translation>
    </message>
    <message>
        <source>Download flash finished.</source>
        <translation>闪存烧录完成。</translation>
    </message>
    <message>
        <source>download flash finish fail.</source>
        <translation>闪存烧录结束失败。</translation>
    </message>
    <message>
        <source>write start command fail</source>
        <translation>写入开始命令失败</translation>
    </message>
    <message>
        <source>write flash fail @0x%1</source>
        <translation>写入闪存失败 @0x%1</translation>
    </message>
    <message>
        <source>write finish command fail</source>
        <translation>写入结束命令失败</translation>
    </message>
    <message>
        <source>Check SPI FW version...</source>
        <translation>检查 SPI 固件版本...</translation>
    </message>
    <message>
        <source>check SPI FW version fail.</source>
        <translation>检查 SPI 固件版本失败。</translation>
    </message>
    <message>
        <source>Check SPI FW version pass.</source>
        <translation>检查 SPI 固件版本通过。</translation>
    </message>
    <message>
        <source>Check chip whether write before...</source>
        <translation>检查芯片是否已烧录过...</translation>
    </message>
    <message>
        <source>switch to download mode fail.</source>
        <translation>切换到烧录模式失败。</translation>
    </message>
    <message>
        <source>the chip was written before and CRC check pass.</source>
        <translation>芯片已烧录过，CRC 校验通过。</translation>
    </message>
    <message>
        <source>the chip was written before but CRC check failed.</source>
        <translation>芯片已烧录过，但 CRC 校验失败。</translation>
    </message>
    <message>
        <source>Check chip whether write before pass.</source>
        <translation>检查芯片是否已烧录过：通过。</translation>
    </message>
    <message>
        <source>Check download image file...</source>
        <translation>检查烧录镜像文件...</translation>
    </message>
    <message>
        <source>Check download image file pass.</source>
        <translation>检查烧录镜像文件通过。</translation>
    </message>
    <message>
        <source>Set OTP operation enable...</source>
        <translation>使能 OTP 操作...</translation>
    </message>
    <message>
        <source>set OTP operation enable fail.</source>
        <translation>使能 OTP 操作失败。</translation>
    </message>
    <message>
        <source>Set OTP operation enable OK.</source>
        <translation>使能 OTP 操作成功。</translation>
    </message>
    <message>
        <source>Start download OTP...</source>
        <translation>开始烧录 OTP...</translation>
    </message>
    <message>
        <source>download OTP fail.</source>
        <translation>烧录 OTP 失败。</translation>
    </message>
    <message>
        <source>Download OTP complete.</source>
        <translation>OTP 烧录完成。</translation>
    </message>
    <message>
        <source>Start check CRC...</source>
        <translation>开始 CRC 校验...</translation>
    </message>
    <message>
        <source>check CRC fail.</source>
        <translation>CRC 校验失败。</translation>
    </message>
    <message>
        <source>Check CRC pass.</source>
        <translation>CRC 校验通过。</translation>
    </message>
    <message>
        <source>Image file can not open.</source>
        <translation>镜像文件无法打开。</translation>
    </message>
    <message>
        <source>Image has data at or above 0x%1, where the CRC goes.</source>
        <translation>镜像在 0x%1 或更高地址有数据，该处用于存放 CRC。</translation>
    </message>
    <message>
        <source>write status register fail</source>
        <translation>写状态寄存器失败</translation>
    </message>
    <message>
        <source>write OTP fail @0x%1,0x%2.</source>
        <translation>写入 OTP 失败 @0x%1,0x%2。</translation>
    </message>
    <message>
        <source>write CRC fail @0x%1,0x%2.</source>
        <translation>写入 CRC 失败 @0x%1,0x%2。</translation>
    </message>
    <message>
        <source>write status register fail.</source>
        <translation>写状态寄存器失败。</translation>
    </message>
    <message>
        <source>read status register fail.</source>
        <translation>读状态寄存器失败。</translation>
    </message>
</context>
<context>
    <name>QRegWidget</name>
    <message>
        <source>NAME：</source>
        <translation>名称：</translation>
    </message>
    <message>
        <source>TODO</source>
        <translation>TODO</translation>
    </message>
    <message>
        <source>TYPE：</source>
        <translation>类型：</translation>
    </message>
    <message>
        <source>ADDR：</source>
        <translation>地址：</translation>
    </message>
    <message>
        <source>ATTR：</source>
        <translation>属性：</translation>
    </message>
    <message>
        <source>load regs value from file</source>
        <translation>从文件加载寄存器值</translation>
    </message>
    <message>
        <source>L</source>
        <translation>L</translation>
    </message>
    <message>
        <source>dump regs value into file</source>
        <translation>将寄存器值导出到文件</translation>
    </message>
    <message>
        <source>D</source>
        <translation>D</translation>
    </message>
    <message>
        <source>read regs value from target chip</source>
        <translation>从目标芯片读取所选寄存器值</translation>
    </message>
    <message>
        <source>Rs</source>
        <translation>Rs</translation>
    </message>
    <message>
        <source>write regs value into target chip</source>
        <translation>将所选寄存器值写入目标芯片</translation>
    </message>
    <message>
        <source>Ws</source>
        <translation>Ws</translation>
    </message>
    <message>
        <source>read all regs value from target chip</source>
        <translation>从目标芯片读取全部寄存器值</translation>
    </message>
    <message>
        <source>Ra</source>
        <translation>Ra</translation>
    </message>
    <message>
        <source>write all regs value into target chip</source>
        <translation>将全部寄存器值写入目标芯片</translation>
    </message>
    <message>
        <source>Wa</source>
        <translation>Wa</translation>
    </message>
    <message>
        <source>NAME</source>
        <translation>名称</translation>
    </message>
    <message>
        <source>FIELD</source>
        <translation>位域</translation>
    </message>
    <message>
        <source>VALUE(HEX)</source>
        <translation>值(HEX)</translation>
    </message>
    <message>
        <source>DESCRIPTION</source>
        <translation>描述</translation>
    </message>
</context>
<context>
    <name>QRegWidget8</name>
    <message>
        <source>NAME：</source>
        <translation>名称：</translation>
    </message>
    <message>
        <source>TODO</source>
        <translation>TODO</translation>
    </message>
    <message>
        <source>TYPE：</source>
        <translation>类型：</translation>
    </message>
    <message>
        <source>ADDR：</source>
        <translation>地址：</translation>
    </message>
    <message>
        <source>ATTR：</source>
        <translation>属性：</translation>
    </message>
    <message>
        <source>load regs value from file</source>
        <translation>从文件加载寄存器值</translation>
    </message>
    <message>
        <source>L</source>
        <translation>L</translation>
    </message>
    <message>
        <source>dump regs value into file</source>
        <translation>将寄存器值导出到文件</translation>
    </message>
    <message>
        <source>D</source>
        <translation>D</translation>
    </message>
    <message>
        <source>read regs value from target chip</source>
        <translation>从目标芯片读取所选寄存器值</translation>
    </message>
    <message>
        <source>Rs</source>
        <translation>Rs</translation>
    </message>
    <message>
        <source>write regs value into target chip</source>
        <translation>将所选寄存器值写入目标芯片</translation>
    </message>
    <message>
        <source>Ws</source>
        <translation>Ws</translation>
    </message>
    <message>
        <source>read all regs value from target chip</source>
        <translation>从目标芯片读取全部寄存器值</translation>
    </message>
    <message>
        <source>Ra</source>
        <translation>Ra</translation>
    </message>
    <message>
        <source>write all regs value into target chip</source>
        <translation>将全部寄存器值写入目标芯片</translation>
    </message>
    <message>
        <source>Wa</source>
        <translation>Wa</translation>
    </message>
    <message>
        <source>NAME</source>
        <translation>名称</translation>
    </message>
    <message>
        <source>FIELD</source>
        <translation>位域</translation>
    </message>
    <message>
        <source>VALUE(HEX)</source>
        <translation>值(HEX)</translation>
    </message>
    <message>
        <source>DESCRIPTION</source>
        <translation>描述</translation>
    </message>
</context>
<context>
    <name>QTabBarPlus</name>
    <message>
        <source>Add Tab</source>
        <translation>添加标签页</translation>
    </message>
    <message>
        <source>Open register ini file</source>
        <translation>打开寄存器 ini 文件</translation>
    </message>
    <message>
        <source>Change Name</source>
        <translation>修改名称</translation>
    </message>
    <message>
        <source>Insert New Tab Name</source>
        <translation>输入新的标签页名称</translation>
    </message>
    <message>
        <source>register ini file (*.ini)</source>
        <translation>寄存器 ini 文件 (*.ini)</translation>
    </message>
</context>
<context>
    <name>QTabWidgetPlus</name>
    <message>
        <source>Form</source>
        <translation>窗体</translation>
    </message>
</context>
<context>
    <name>QUartConfig</name>
    <message>
        <source>UART</source>
        <translation>UART</translation>
    </message>
    <message>
        <source>Comport</source>
        <translation>串口</translation>
    </message>
    <message>
        <source>Baud Rate</source>
        <translation>波特率</translation>
    </message>
    <message>
        <source>Data Bits</source>
        <translation>数据位</translation>
    </message>
    <message>
        <source>Stop Bits</source>
        <translation>停止位</translation>
    </message>
    <message>
        <source>Parity</source>
        <translation>校验位</translation>
    </message>
    <message>
        <source>Flow Control</source>
        <translation>流控</translation>
    </message>
</context>
<context>
    <name>RF_Test</name>
    <message>
        <source>RF_TEST</source>
        <translation>RF_TEST</translation>
    </message>
    <message>
        <source>Basic Parameters</source>
        <translation>基本参数</translation>
    </message>
    <message>
        <source>Channel(0-127)</source>
        <translation>信道(0-127)</translation>
    </message>
    <message>
        <source>DataRate</source>
        <translation>数据速率</translation>
    </message>
    <message>
        <source>1M</source>
        <translation>1M</translation>
    </message>
    <message>
        <source>2M</source>
        <translation>2M</translation>
    </message>
    <message>
        <source>Power(0-7)</source>
        <translation>发射功率(0-7)</translation>
    </message>
    <message>
        <source>ARC(0-15)</source>
        <translation>ARC(0-15)</translation>
    </message>
    <message>
        <source>ARD(0-15)</source>
        <translation>ARD(0-15)</translation>
    </message>
    <message>
        <source>Update</source>
        <translation>更新</translation>
    </message>
    <message>
        <source>Continuous Transmission</source>
        <translation>连续发送</translation>
    </message>
    <message>
        <source>W_Tx_Payload</source>
        <translation>W_Tx_Payload</translation>
    </message>
    <message>
        <source>W_Tx_No_ACK</source>
        <translation>W_Tx_No_ACK</translation>
    </message>
    <message>
        <source>Send</source>
        <translation>发送</translation>
    </message>
    <message>
        <source>Recv</source>
        <translation>接收</translation>
    </message>
    <message>
        <source>MultiPipe</source>
        <translation>多通道</translation>
    </message>
    <message>
        <source>DynamicLen</source>
        <translation>动态长度</translation>
    </message>
    <message>
        <source>W_ACK_Payload</source>
        <translation>W_ACK_Payload</translation>
    </message>
    <message>
        <source>Support256</source>
        <translation>Support256</translation>
    </message>
    <message>
        <source>Delay(ms)</source>
        <translation>延时(ms)</translation>
    </message>
    <message>
        <source>WritePipe</source>
        <translation>写通道</translation>
    </message>
    <message>
        <source>Times(x10)</source>
        <translation>次数(x10)</translation>
    </message>
    <message>
        <source>Length</source>
        <translation>长度</translation>
    </message>
    <message>
        <source>Test</source>
        <translation>测试</translation>
    </message>
    <message>
        <source>Stop</source>
        <translation>停止</translation>
    </message>
    <message>
        <source>Other Test</source>
        <translation>其他测试</translation>
    </message>
    <message>
        <source>KMOD 250K</source>
        <translation>KMOD 250K</translation>
    </message>
    <message>
        <source>KMOD 2M</source>
        <translation>KMOD 2M</translation>
    </message>
    <message>
        <source>KMOD 1M</source>
        <translation>KMOD 1M</translation>
    </message>
    <message>
        <source>BerTest</source>
        <translation>误码率测试</translation>
    </message>
    <message>
        <source>Save Plot</source>
        <translation>保存图表</translation>
    </message>
    <message>
        <source>Save the plot as a PNG image</source>
        <translation>将图表保存为 PNG 图片</translation>
    </message>
    <message>
        <source>CSV</source>
        <translation>CSV</translation>
    </message>
    <message>
        <source>Save the statistics of the continuous test as CSV</source>
        <translation>将连续测试的统计保存为 CSV</translation>
    </message>
    <message>
        <source>warning</source>
        <translation>警告</translation>
    </message>
    <message>
        <source>Save Received Buffer As File</source>
        <translation>将接收缓冲区保存为文件</translation>
    </message>
    <message>
        <source>Device not connected,Please check.</source>
        <translation>设备未连接，请检查。</translation>
    </message>
    <message>
        <source>Device busy,Please wait.</source>
        <translation>设备忙，请稍候。</translation>
    </message>
    <message>
        <source>Thread is running,Please wait.</source>
        <translation>线程正在运行，请稍候。</translation>
    </message>
    <message>
        <source>Start test fail.</source>
        <translation>开始测试失败。</translation>
    </message>
    <message>
        <source>Start continuous transmission test.</source>
        <translation>开始连续发送测试。</translation>
    </message>
    <message>
        <source>USB port not open.</source>
        <translation>USB 端口未打开。</translation>
    </message>
    <message>
        <source>Stop test fail.</source>
        <translation>停止测试失败。</translation>
    </message>
    <message>
        <source>Stop continuous transmission test.</source>
        <translation>停止连续发送测试。</translation>
    </message>
    <message>
        <source>Save Statistics As CSV</source>
        <translation>将统计保存为 CSV</translation>
    </message>
    <message>
        <source>No continuous test statistics yet.</source>
        <translation>尚无连续测试统计。</translation>
    </message>
    <message>
        <source>CSV Files (*.csv);;All Files(*.*)</source>
        <translation>CSV 文件 (*.csv);;所有文件(*.*)</translation>
    </message>
    <message>
        <source>Statistics not saved: %1</source>
        <translation>统计未保存：%1</translation>
    </message>
    <message>
        <source>Save Plot As PNG</source>
        <translation>将图表保存为 PNG</translation>
    </message>
    <message>
        <source>PNG Images (*.png);;All Files(*.*)</source>
        <translation>PNG 图片 (*.png);;所有文件(*.*)</translation>
    </message>
    <message>
        <source>Plot not saved: %1</source>
        <translation>图表未保存：%1</translation>
    </message>
    <message>
        <source>Received buffer is empty.</source>
        <translation>接收缓冲区为空。</translation>
    </message>
    <message>
        <source>Text Files (*.txt);;All Files(*.*)</source>
        <translation>文本文件 (*.txt);;所有文件(*.*)</translation>
    </message>
    <message>
        <source>Log not saved: %1</source>
        <translation>日志未保存：%1</translation>
    </message>
</context>
<context>
    <name>RecordDestination</name>
    <message>
        <source>the records server needs a local file to keep the records until they are sent</source>
        <translation>记录服务器需要一个本地文件，在记录发送之前保存它们</translation>
    </message>
    <message>
        <source>no records file given</source>
        <translation>未指定记录文件</translation>
    </message>
    <message>
        <source>records server %1: %2</source>
        <translation>记录服务器 %1：%2</translation>
    </message>
    <message>
        <source>%1 (kept in %2 until sent)</source>
        <translation>%1（发送前保存在 %2 中）</translation>
    </message>
</context>
<context>
    <name>RecordServerAddress</name>
    <message>
        <source>&quot;%1&quot; is not a PostgreSQL connection keyword</source>
        <translation>“%1”不是 PostgreSQL 连接关键字</translation>
    </message>
    <message>
        <source>the value of %1 must not contain &apos;;&apos;</source>
        <translation>%1 的值不能包含“;”</translation>
    </message>
    <message>
        <source>port %1 is not a port number</source>
        <translation>端口 %1 不是有效的端口号</translation>
    </message>
    <message>
        <source>a records server address starts with postgresql:// or postgres://</source>
        <translation>记录服务器地址以 postgresql:// 或 postgres:// 开头</translation>
    </message>
    <message>
        <source>not a usable PostgreSQL address (postgresql://user@host:port/dbname, one host; a socket folder goes in ?host=/folder)</source>
        <translation>不是可用的 PostgreSQL 地址（postgresql://user@host:port/dbname，仅一个主机；套接字文件夹写在 ?host=/folder 中）</translation>
    </message>
    <message>
        <source>the database name is the address&apos;s last part and has no &apos;/&apos;</source>
        <translation>数据库名称是地址的最后一部分，不含“/”</translation>
    </message>
</context>
<context>
    <name>RecordSettingsDialog</name>
    <message>
        <source>Record Settings</source>
        <translation>记录设置</translation>
    </message>
    <message>
        <source>Browse...</source>
        <translation>浏览...</translation>
    </message>
    <message>
        <source>Send the records to a PostgreSQL server</source>
        <translation>将记录发送到 PostgreSQL 服务器</translation>
    </message>
    <message>
        <source>postgresql://user@host:5432/records</source>
        <translation>postgresql://user@host:5432/records</translation>
    </message>
    <message>
        <source>Every record is written to the records file first. With a server, the file keeps each record until the server has it, also across a restart of the program.
No password is kept here: as PostgreSQL&apos;s own clients do, the connection takes it from the password file (~/.pgpass, or the file PGPASSFILE names) or from a service file entry (?service=NAME in the address; ~/.pg_service.conf or PGSERVICEFILE).</source>
        <translation>每条记录都先写入记录文件。设置服务器后，该文件会保存每条记录，直到服务器收到为止，程序重新启动后也是如此。
此处不保存密码：与 PostgreSQL 自带的客户端一样，连接从密码文件（~/.pgpass，或 PGPASSFILE 指定的文件）或服务文件条目（地址中的 ?service=NAME；~/.pg_service.conf 或 PGSERVICEFILE）中获取密码。</translation>
    </message>
    <message>
        <source>Records file:</source>
        <translation>记录文件：</translation>
    </message>
    <message>
        <source>Server address:</source>
        <translation>服务器地址：</translation>
    </message>
    <message>
        <source>the server address is missing</source>
        <translation>缺少服务器地址</translation>
    </message>
    <message>
        <source>Not taken: %1</source>
        <translation>未采用：%1</translation>
    </message>
    <message>
        <source>Records File</source>
        <translation>记录文件</translation>
    </message>
    <message>
        <source>SQLite databases (*.sqlite *.db);;All files (*)</source>
        <translation>SQLite 数据库 (*.sqlite *.db);;所有文件 (*)</translation>
    </message>
</context>
<context>
    <name>RecordsControl</name>
    <message>
        <source>Records...</source>
        <translation>作业记录...</translation>
    </message>
    <message>
        <source>The job records: which image went on which board, when, and with what result</source>
        <translation>作业记录：哪个镜像、何时、以何种结果写入了哪块板</translation>
    </message>
    <message>
        <source>Record settings...</source>
        <translation>记录设置...</translation>
    </message>
    <message>
        <source>Where the job records go: a local file, or a PostgreSQL server as well</source>
        <translation>作业记录的去向：本地文件，或同时发送到 PostgreSQL 服务器</translation>
    </message>
    <message>
        <source>Job record not written: %1</source>
        <translation>作业记录未写入：%1</translation>
    </message>
</context>
<context>
    <name>RecordsDialog</name>
    <message>
        <source>Started (UTC)</source>
        <translation>开始时间 (UTC)</translation>
    </message>
    <message>
        <source>Kind</source>
        <translation>类型</translation>
    </message>
    <message>
        <source>Result</source>
        <translation>结果</translation>
    </message>
    <message>
        <source>Station</source>
        <translation>工位</translation>
    </message>
    <message>
        <source>Link</source>
        <translation>连接</translation>
    </message>
    <message>
        <source>Adapter</source>
        <translation>适配器</translation>
    </message>
    <message>
        <source>Chip</source>
        <translation>芯片</translation>
    </message>
    <message>
        <source>Image</source>
        <translation>镜像</translation>
    </message>
    <message>
        <source>SHA-256</source>
        <translation>SHA-256</translation>
    </message>
    <message>
        <source>CRC-32</source>
        <translation>CRC-32</translation>
    </message>
    <message>
        <source>Duration</source>
        <translation>耗时</translation>
    </message>
    <message>
        <source>Failed at</source>
        <translation>失败步骤</translation>
    </message>
    <message>
        <source>Failure</source>
        <translation>失败原因</translation>
    </message>
    <message>
        <source>%1 ms</source>
        <translation>%1 ms</translation>
    </message>
    <message>
        <source>Records</source>
        <translation>作业记录</translation>
    </message>
    <message>
        <source>e.g. 7d, 12h, 30m or 2026-12-13</source>
        <translation>例如 7d、12h、30m 或 2026-12-13</translation>
    </message>
    <message>
        <source>Records started since this date or time (UTC unless a zone is given), or within this span back from now</source>
        <translation>自此日期或时间（未给出时区时为 UTC）起开始的记录，或从现在往前这段时间内的记录</translation>
    </message>
    <message>
        <source>any</source>
        <translation>任意</translation>
    </message>
    <message>
        <source>SHA-256 of the image, 64 hex digits</source>
        <translation>镜像的 SHA-256，64 位 hex 数字</translation>
    </message>
    <message>
        <source>Since:</source>
        <translation>起始：</translation>
    </message>
    <message>
        <source>Result:</source>
        <translation>结果：</translation>
    </message>
    <message>
        <source>Kind:</source>
        <translation>类型：</translation>
    </message>
    <message>
        <source>Image SHA-256:</source>
        <translation>镜像 SHA-256：</translation>
    </message>
    <message>
        <source>Refresh</source>
        <translation>刷新</translation>
    </message>
    <message>
        <source>Export...</source>
        <translation>导出...</translation>
    </message>
    <message>
        <source>Write the records listed to a CSV file</source>
        <translation>将列出的记录写入 CSV 文件</translation>
    </message>
    <message>
        <source>Since: &quot;%1&quot; is neither a date, a date and time, nor a span such as 30m, 12h or 7d.</source>
        <translation>起始：“%1”既不是日期、日期时间，也不是 30m、12h 或 7d 这样的时间段。</translation>
    </message>
    <message>
        <source>Image SHA-256: 64 hex digits are needed.</source>
        <translation>镜像 SHA-256：需要 64 位 hex 数字。</translation>
    </message>
    <message>
        <source>Reading %1 ...</source>
        <translation>正在读取 %1 ...</translation>
    </message>
    <message>
        <source>Records not read: %1</source>
        <translation>记录未读取：%1</translation>
    </message>
    <message>
        <source>The newest %1 records that match.</source>
        <translation>符合条件的最新 %1 条记录。</translation>
    </message>
    <message numerus="yes">
        <source>%n record(s) match.</source>
        <translation>
            <numerusform>%n 条记录符合条件。</numerusform>
        </translation>
    </message>
    <message>
        <source>Export Records</source>
        <translation>导出记录</translation>
    </message>
    <message>
        <source>CSV files (*.csv)</source>
        <translation>CSV 文件 (*.csv)</translation>
    </message>
    <message numerus="yes">
        <source>%n record(s) written to %1.</source>
        <translation>
            <numerusform>%n 条记录已写入 %1。</numerusform>
        </translation>
    </message>
    <message>
        <source>Records not exported: %1</source>
        <translation>记录未导出：%1</translation>
    </message>
</context>
<context>
    <name>RegAccess</name>
    <message>
        <source>Device not connected.</source>
        <translation>设备未连接。</translation>
    </message>
    <message>
        <source>Device busy,Please wait.</source>
        <translation>设备忙，请稍候。</translation>
    </message>
    <message>
        <source>Set work mode fail.</source>
        <translation>设置工作模式失败。</translation>
    </message>
    <message>
        <source>Read failed.</source>
        <translation>读取失败。</translation>
    </message>
    <message>
        <source>Write failed.</source>
        <translation>写入失败。</translation>
    </message>
</context>
<context>
    <name>RegBank</name>
    <message>
        <source>bits 0x%1 of %2 lie in no field of the definition: a write sends them as 0</source>
        <translation>%2 的位 0x%1 不属于定义中的任何位域：写入时这些位发送为 0</translation>
    </message>
    <message>
        <source>its name says no register type (sfr, dig or ana)</source>
        <translation>文件名未表明寄存器类型（sfr、dig 或 ana）</translation>
    </message>
    <message>
        <source>no [Register0] group, so no registers</source>
        <translation>没有 [Register0] 组，因此没有寄存器</translation>
    </message>
</context>
<context>
    <name>RegChipState</name>
    <message>
        <source>Never read from the chip since the file was opened or the link changed.</source>
        <translation>自打开文件或切换连接以来从未从芯片读取。</translation>
    </message>
</context>
<context>
    <name>RegDefinitionCheck</name>
    <message>
        <source>[%1] is no register group, yet it counts as one: the register list gets an entry without a group</source>
        <translation>[%1] 不是寄存器组，却被计为一组：寄存器列表中会出现一个没有组的条目</translation>
    </message>
    <message>
        <source>[%1] is never read: with %2 groups only [Register0] to [Register%3] are</source>
        <translation>[%1] 永远不会被读取：共 %2 组时只读取 [Register0] 到 [Register%3]</translation>
    </message>
    <message>
        <source>BitNumber in [%1] is ignored: only [Register0] sets the width</source>
        <translation>[%1] 中的 BitNumber 被忽略：只有 [Register0] 设定位宽</translation>
    </message>
    <message>
        <source>BitNumber &quot;%1&quot; is not 8: the registers are 32 bits wide</source>
        <translation>BitNumber &quot;%1&quot; 不是 8：寄存器为 32 位宽</translation>
    </message>
    <message>
        <source>[%1] is missing: the register list shows an entry without a name at address 0</source>
        <translation>[%1] 缺失：寄存器列表在地址 0 显示一个无名称的条目</translation>
    </message>
    <message>
        <source>[%1] has no Name: the register is listed without one</source>
        <translation>[%1] 没有 Name：寄存器列出时无名称</translation>
    </message>
    <message>
        <source>[%1] is named &quot;%2&quot; like [%3] (line %4): a dump line sets only [%3]</source>
        <translation>[%1] 的名称 &quot;%2&quot; 与 [%3]（第 %4 行）相同：导出文件中的一行只设置 [%3]</translation>
    </message>
    <message>
        <source>[%1] has no Addr: address 0 is used</source>
        <translation>[%1] 没有 Addr：使用地址 0</translation>
    </message>
    <message>
        <source>[%1] Addr &quot;%2&quot; is not a hex number: address 0 is used</source>
        <translation>[%1] Addr &quot;%2&quot; 不是 hex 数：使用地址 0</translation>
    </message>
    <message>
        <source>[%1] Addr &quot;%2&quot; is above 0xff: the chip gets address 0x%3</source>
        <translation>[%1] Addr &quot;%2&quot; 大于 0xff：芯片收到的地址为 0x%3</translation>
    </message>
    <message>
        <source>[%1] has address 0x%2 like [%3] (line %4)</source>
        <translation>[%1] 的地址 0x%2 与 [%3]（第 %4 行）相同</translation>
    </message>
    <message>
        <source>[%1] SegNumber &quot;%2&quot; is not a number: no fields</source>
        <translation>[%1] SegNumber &quot;%2&quot; 不是数字：没有位域</translation>
    </message>
    <message>
        <source>[%1] %2 is beyond SegNumber %3: field left out</source>
        <translation>[%1] %2 超出 SegNumber %3：该位域被略去</translation>
    </message>
    <message>
        <source>[%1] SegNumber is %2 but only %3 Seg keys exist</source>
        <translation>[%1] SegNumber 为 %2，但只有 %3 个 Seg 键</translation>
    </message>
    <message>
        <source>[%1] Seg%2 is missing (SegNumber %3): one field fewer</source>
        <translation>[%1] Seg%2 缺失（SegNumber %3）：少一个位域</translation>
    </message>
    <message>
        <source>[%1] %2 has %3 &quot;|&quot;-separated items, not 5: field left out</source>
        <translation>[%1] %2 有 %3 个以 &quot;|&quot; 分隔的项，而不是 5 个：该位域被略去</translation>
    </message>
    <message>
        <source>[%1] %2 bit range &quot;%3&quot;: %4: field left out</source>
        <translation>[%1] %2 位范围 &quot;%3&quot;：%4：该位域被略去</translation>
    </message>
    <message>
        <source>[%1] %2 default &quot;%3&quot; is not a hex number: 0 is used</source>
        <translation>[%1] %2 默认值 &quot;%3&quot; 不是 hex 数：使用 0</translation>
    </message>
    <message>
        <source>[%1] %2 default 0x%3 does not fit the field&apos;s %4 bits: the low bits are used</source>
        <translation>[%1] %2 默认值 0x%3 超出该位域的 %4 位：使用低位</translation>
    </message>
</context>
<context>
    <name>RegDumpReader</name>
    <message>
        <source>longer than %1 bytes: skipped</source>
        <translation>超过 %1 字节：已跳过</translation>
    </message>
    <message>
        <source>no &quot;,&quot;: skipped</source>
        <translation>没有 &quot;,&quot;：已跳过</translation>
    </message>
    <message>
        <source>no register is named &quot;%1&quot;: skipped</source>
        <translation>没有名为 &quot;%1&quot; 的寄存器：已跳过</translation>
    </message>
    <message>
        <source>the items after the value are ignored</source>
        <translation>值之后的项被忽略</translation>
    </message>
    <message>
        <source>value &quot;%1&quot; of %2 is not a hex number</source>
        <translation>%2 的值 &quot;%1&quot; 不是 hex 数</translation>
    </message>
    <message>
        <source>value %1 of %2 does not fit %3 bits</source>
        <translation>%2 的值 %1 超出 %3 位</translation>
    </message>
</context>
<context>
    <name>RegNumberParser</name>
    <message>
        <source>no number</source>
        <translation>没有数字</translation>
    </message>
    <message>
        <source>&quot;%1&quot; has no digits</source>
        <translation>&quot;%1&quot; 没有数位</translation>
    </message>
    <message>
        <source>&quot;%1&quot; is not a %2 digit</source>
        <translation>&quot;%1&quot; 不是%2数位</translation>
    </message>
    <message>
        <source>%1 does not fit %2 bits (largest %3)</source>
        <translation>%1 超出 %2 位（最大 %3）</translation>
    </message>
    <message>
        <source>Numbers: 1F or 0x1F or 1Fh hex, 0b11111 binary, #31 decimal. Plain digits are hex, so a trailing d is a hex digit (3d is 0x3d); a leading 0b means binary.</source>
        <translation>数字：1F、0x1F 或 1Fh 为 hex，0b11111 为二进制，#31 为十进制。不带前后缀的数字按 hex 解释，因此末尾的 d 是 hex 数位（3d 即 0x3d）；以 0b 开头表示二进制。</translation>
    </message>
    <message>
        <source>Numbers: 31 or 31d or #31 decimal, 0x1F or 1Fh hex, 0b11111 binary.</source>
        <translation>数字：31、31d 或 #31 为十进制，0x1F 或 1Fh 为 hex，0b11111 为二进制。</translation>
    </message>
</context>
<context>
    <name>RegPageCore</name>
    <message>
        <source>Return: writes the register to the chip at once, composed from all fields (bits outside the fields are 0).
Tab or a click elsewhere: keeps the value on the page as the register&apos;s pending value, marked &quot;not written&quot; in the list; Ws writes the selected registers&apos; pending values, Wa all of them.</source>
        <translation>回车：立即将由全部位域组成的寄存器值写入芯片（位域以外的位为 0）。
Tab 或点击别处：将该值作为寄存器的待写入值保留在页面上，在列表中标为“未写入”；Ws 写入所选寄存器的待写入值，Wa 写入全部。</translation>
    </message>
    <message>
        <source>Return in the hex box: writes this value to the chip at once.
A bit clicked, or a value typed and left: kept on the page as the register&apos;s pending value, marked &quot;not written&quot; in the list; Ws writes the selected registers&apos; pending values, Wa all of them.</source>
        <translation>在 hex 框中回车：立即将此值写入芯片。
点击某一位，或输入值后离开：作为寄存器的待写入值保留在页面上，在列表中标为“未写入”；Ws 写入所选寄存器的待写入值，Wa 写入全部。</translation>
    </message>
    <message>
        <source>Open register dump file</source>
        <translation>打开寄存器导出文件</translation>
    </message>
    <message>
        <source>Save register dump file</source>
        <translation>保存寄存器导出文件</translation>
    </message>
    <message>
        <source>The dump file cannot be the register definition file.</source>
        <translation>导出文件不能是寄存器定义文件。</translation>
    </message>
    <message>
        <source>Read  all registers</source>
        <translation>读取全部寄存器</translation>
    </message>
    <message>
        <source>Write all registers</source>
        <translation>写入全部寄存器</translation>
    </message>
    <message>
        <source>Stop comparing</source>
        <translation>停止比较</translation>
    </message>
    <message>
        <source>Watch stopped: %1</source>
        <translation>监视已停止：%1</translation>
    </message>
    <message>
        <source>≠ dump</source>
        <translation>≠ 导出</translation>
    </message>
    <message>
        <source>Unknown: </source>
        <translation>未知：</translation>
    </message>
    <message>
        <source>Not written: the value on the page has not reached the chip.</source>
        <translation>未写入：页面上的值尚未写入芯片。</translation>
    </message>
    <message>
        <source>Chip value 0x%1 (last read or write).</source>
        <translation>芯片值 0x%1（最近一次读取或写入）。</translation>
    </message>
    <message>
        <source>Unknown: never read from the chip; the values shown were given on the page.</source>
        <translation>未知：从未从芯片读取；显示的值是在页面上输入的。</translation>
    </message>
    <message>
        <source>Unknown: never read from the chip; the values shown are the file&apos;s defaults.</source>
        <translation>未知：从未从芯片读取；显示的值是文件中的默认值。</translation>
    </message>
    <message>
        <source>Unknown: %1 Last known chip value 0x%2.</source>
        <translation>未知：%1 最后已知的芯片值 0x%2。</translation>
    </message>
    <message>
        <source>Unknown: %1 The chip&apos;s value was never read.</source>
        <translation>未知：%1 从未读取过芯片的值。</translation>
    </message>
    <message>
        <source>Target chip register, register type %1%2; not the SPI bridge&apos;s own registers (DOWNLOAD page, Debug, REG)</source>
        <translation>目标芯片寄存器，寄存器类型 %1%2；不是 SPI 桥自身的寄存器（DOWNLOAD 页，调试，寄存器）</translation>
    </message>
    <message>
        <source>Refused, nothing written: %1</source>
        <translation>已拒绝，未写入任何内容：%1</translation>
    </message>
    <message>
        <source>Differs from the compared dump: dump 0x%1, page 0x%2.</source>
        <translation>与比较的导出文件不同：导出 0x%1，页面 0x%2。</translation>
    </message>
    <message>
        <source>default</source>
        <translation>默认</translation>
    </message>
    <message>
        <source>DUMP(HEX)</source>
        <translation>导出值(HEX)</translation>
    </message>
    <message>
        <source>The value of the field in the compared dump file</source>
        <translation>比较的导出文件中该位域的值</translation>
    </message>
    <message>
        <source>The register is not in the compared dump.</source>
        <translation>该寄存器不在比较的导出文件中。</translation>
    </message>
    <message>
        <source>Differs from the value on the page</source>
        <translation>与页面上的值不同</translation>
    </message>
    <message>
        <source>Same as the value on the page</source>
        <translation>与页面上的值相同</translation>
    </message>
    <message>
        <source>txt file(*.txt);;All File(*.*)</source>
        <translation>文本文件(*.txt);;所有文件(*.*)</translation>
    </message>
    <message>
        <source>Dump not saved: %1</source>
        <translation>导出未保存：%1</translation>
    </message>
    <message>
        <source>Read  selected register(s)</source>
        <translation>读取所选寄存器</translation>
    </message>
    <message>
        <source>Write selected register(s)</source>
        <translation>写入所选寄存器</translation>
    </message>
    <message>
        <source>not written</source>
        <translation>未写入</translation>
    </message>
    <message>
        <source> Not written: the values shown have not reached the chip.</source>
        <translation> 未写入：显示的值尚未写入芯片。</translation>
    </message>
</context>
<context>
    <name>RegSearchBar</name>
    <message>
        <source>Search name, address, field</source>
        <translation>搜索名称、地址、位域</translation>
    </message>
    <message>
        <source>Shows the registers whose name, field names or descriptions contain every word typed, or whose address a word gives (22, 0x22 or 22h). Escape clears the search.</source>
        <translation>显示名称、位域名或描述包含所输入全部词语的寄存器，或地址与某个词相符的寄存器（22、0x22 或 22h）。按 Esc 清除搜索。</translation>
    </message>
    <message>
        <source>... and %1 more (tarnlink-cli reg check lists them all)</source>
        <translation>... 另有 %1 个（tarnlink-cli reg check 会全部列出）</translation>
    </message>
    <message>
        <source>1 problem in this file</source>
        <translation>此文件有 1 个问题</translation>
    </message>
    <message>
        <source>%1 problems in this file</source>
        <translation>此文件有 %1 个问题</translation>
    </message>
</context>
<context>
    <name>RegToolsMenu</name>
    <message>
        <source>Compare with dump...</source>
        <translation>与导出文件比较...</translation>
    </message>
    <message>
        <source>Load dump values as pending</source>
        <translation>将导出值加载为待写入值</translation>
    </message>
    <message>
        <source>Export values...</source>
        <translation>导出值...</translation>
    </message>
    <message>
        <source>watch</source>
        <translation>监视</translation>
    </message>
    <message>
        <source>Undo</source>
        <translation>撤销</translation>
    </message>
    <message>
        <source>Write history...</source>
        <translation>写入历史...</translation>
    </message>
    <message>
        <source>Write 0x%1 back to %2</source>
        <translation>将 0x%1 写回 %2</translation>
    </message>
    <message>
        <source>No write to undo</source>
        <translation>没有可撤销的写入</translation>
    </message>
    <message>
        <source>Cannot read %1: %2</source>
        <translation>无法读取 %1：%2</translation>
    </message>
    <message>
        <source>%1 is the definition file itself.</source>
        <translation>%1 就是定义文件本身。</translation>
    </message>
    <message>
        <source>the values of the register page</source>
        <translation>寄存器页的值</translation>
    </message>
    <message>
        <source>Export not saved: %1</source>
        <translation>导出未保存：%1</translation>
    </message>
    <message>
        <source>Compare with register dump file</source>
        <translation>与寄存器导出文件比较</translation>
    </message>
    <message>
        <source>txt file(*.txt);;All File(*.*)</source>
        <translation>文本文件(*.txt);;所有文件(*.*)</translation>
    </message>
    <message>
        <source>C header (*.h)</source>
        <translation>C 头文件 (*.h)</translation>
    </message>
    <message>
        <source>JSON (*.json)</source>
        <translation>JSON (*.json)</translation>
    </message>
    <message>
        <source>CSV (*.csv)</source>
        <translation>CSV (*.csv)</translation>
    </message>
    <message>
        <source>Export register values</source>
        <translation>导出寄存器值</translation>
    </message>
    <message>
        <source>Write history</source>
        <translation>写入历史</translation>
    </message>
    <message>
        <source>TIME</source>
        <translation>时间</translation>
    </message>
    <message>
        <source>REGISTER</source>
        <translation>寄存器</translation>
    </message>
    <message>
        <source>OLD</source>
        <translation>旧值</translation>
    </message>
    <message>
        <source>NEW</source>
        <translation>新值</translation>
    </message>
</context>
<context>
    <name>RegWatch</name>
    <message>
        <source>The link changed.</source>
        <translation>连接已更改。</translation>
    </message>
    <message>
        <source>Another job took the device.</source>
        <translation>另一个任务占用了设备。</translation>
    </message>
</context>
<context>
    <name>RfParameterCommands</name>
    <message>
        <source>Set channel:%1 OK.</source>
        <translation>设置信道：%1 成功。</translation>
    </message>
    <message>
        <source>Set channel fail.</source>
        <translation>设置信道失败。</translation>
    </message>
    <message>
        <source>Set output power:%1 OK.</source>
        <translation>设置发射功率：%1 成功。</translation>
    </message>
    <message>
        <source>Set output power fail.</source>
        <translation>设置发射功率失败。</translation>
    </message>
    <message>
        <source>Set ARC:%1 OK.</source>
        <translation>设置 ARC：%1 成功。</translation>
    </message>
    <message>
        <source>Set ARC fail.</source>
        <translation>设置 ARC 失败。</translation>
    </message>
    <message>
        <source>Set ARD:%1 OK.</source>
        <translation>设置 ARD：%1 成功。</translation>
    </message>
    <message>
        <source>Set ARD fail.</source>
        <translation>设置 ARD 失败。</translation>
    </message>
    <message>
        <source>Set %1 OK.</source>
        <translation>设置 %1 成功。</translation>
    </message>
    <message>
        <source>Set %1 fail.</source>
        <translation>设置 %1 失败。</translation>
    </message>
</context>
<context>
    <name>RfParameters</name>
    <message>
        <source>Channel must be 0-127.</source>
        <translation>信道必须为 0-127。</translation>
    </message>
    <message>
        <source>Output power must be 0-7.</source>
        <translation>发射功率必须为 0-7。</translation>
    </message>
</context>
<context>
    <name>TextFileReader</name>
    <message>
        <source>larger than %1</source>
        <translation>大于 %1</translation>
    </message>
    <message>
        <source>line %1 is longer than %2</source>
        <translation>第 %1 行超过 %2</translation>
    </message>
    <message>
        <source>line %1 holds a NUL byte: not a text file</source>
        <translation>第 %1 行含有 NUL 字节：不是文本文件</translation>
    </message>
</context>
<context>
    <name>TraceControl</name>
    <message>
        <source>Trace</source>
        <translation>跟踪</translation>
    </message>
    <message>
        <source>Record what crosses the link into a capture file (pcap) for Wireshark</source>
        <translation>将经过连接的数据记录到捕获文件 (pcap)，供 Wireshark 查看</translation>
    </message>
    <message>
        <source>warning</source>
        <translation>警告</translation>
    </message>
    <message>
        <source>Trace not saved: %1</source>
        <translation>跟踪未保存：%1</translation>
    </message>
    <message>
        <source>Trace not started: %1</source>
        <translation>跟踪未启动：%1</translation>
    </message>
    <message>
        <source>Capture files (*.pcap)</source>
        <translation>捕获文件 (*.pcap)</translation>
    </message>
    <message>
        <source>Trace: %1</source>
        <translation>跟踪：%1</translation>
    </message>
</context>
<context>
    <name>TraceRecorder</name>
    <message>
        <source>A trace is already being recorded into %1.</source>
        <translation>已在向 %1 记录跟踪。</translation>
    </message>
    <message>
        <source>Another trace is already being recorded.</source>
        <translation>已有另一个跟踪正在记录。</translation>
    </message>
    <message>
        <source>Trace stopped: %1</source>
        <translation>跟踪已停止：%1</translation>
    </message>
</context>
<context>
    <name>WinSerialPort</name>
    <message>
        <source>Only one baud rate for both directions</source>
        <translation>收发两个方向只能使用同一波特率</translation>
    </message>
    <message>
        <source>The port is already open</source>
        <translation>端口已打开</translation>
    </message>
    <message>
        <source>Timed out waiting for data</source>
        <translation>等待数据超时</translation>
    </message>
    <message>
        <source>No error</source>
        <translation>无错误</translation>
    </message>
    <message>
        <source>The port is not open</source>
        <translation>端口未打开</translation>
    </message>
</context>
<context>
    <name>WindowsErrorText</name>
    <message>
        <source>Windows error %1</source>
        <translation>Windows 错误 %1</translation>
    </message>
</context>
<context>
    <name>qbinlineedit8</name>
    <message>
        <source>0</source>
        <translation>0</translation>
    </message>
    <message>
        <source>7</source>
        <translation>7</translation>
    </message>
    <message>
        <source>4</source>
        <translation>4</translation>
    </message>
    <message>
        <source>0x</source>
        <translation>0x</translation>
    </message>
</context>
</TS>
