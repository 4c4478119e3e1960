<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="zh_CN">
<context>
    <name>MatchState</name>
    <message>
        <source>Before Start</source>
        <translation>未开始</translation>
    </message>
    <message>
        <source>1st half</source>
        <translation>上半场</translation>
    </message>
    <message>
        <source>half break</source>
        <translation>中场休息</translation>
    </message>
    <message>
        <source>2nd half</source>
        <translation>下半场</translation>
    </message>
    <message>
        <source>overtime1</source>
        <translation>加时上半场</translation>
    </message>
    <message>
        <source>overtime2</source>
        <translation>加时下半场</translation>
    </message>
    <message>
        <source>penalty</source>
        <translation>点球大战</translation>
    </message>
    <message>
        <source>over</source>
        <translation>比赛结束</translation>
    </message>
    <message>
        <source>extra time break</source>
        <translation>加时赛前休息</translation>
    </message>
    <message>
        <source>overtime break</source>
        <translation>加时中场休息</translation>
    </message>
    <message>
        <source>shoot-out break</source>
        <translation>点球大战前休息</translation>
    </message>
</context>
<context>
    <name>MatchResume</name>
    <message>
        <source>it does not say on which field and for which teams the match was played</source>
        <translation>其中没有记录比赛所用的场地和参赛队伍</translation>
    </message>
    <message>
        <source>An unfinished match was found (%1, %2, %3:%4). Resume it?</source>
        <translation>发现一场未完成的比赛（%1，%2，%3:%4）。是否继续这场比赛？</translation>
    </message>
    <message>
        <source>its command counter is at %1, the largest there is: the next decision would go out with counter 0, which the strategy engines take for an old decision</source>
        <translation>其命令计数已到 %1，即最大值：下一条判罚的计数将变为 0，策略引擎会把它当作旧的判罚</translation>
    </message>
    <message>
        <source>Line %1 of the journal was skipped (%2); the match is resumed as line %3 left it.</source>
        <translation>日志第 %1 行已跳过（%2）；比赛按第 %3 行记录的状态继续。</translation>
    </message>
</context>
<context>
    <name>MatchJournal</name>
    <message>
        <source>the journal cannot be opened</source>
        <translation>无法打开比赛日志</translation>
    </message>
    <message>
        <source>the journal holds no complete entry</source>
        <translation>日志中没有完整的记录</translation>
    </message>
    <message>
        <source>line %1 is not JSON (%2)</source>
        <translation>第 %1 行不是 JSON（%2）</translation>
    </message>
    <message>
        <source>the journal was written in another layout</source>
        <translation>日志的格式版本不同</translation>
    </message>
    <message>
        <source>unknown stage &quot;%1&quot;</source>
        <translation>未知的比赛阶段“%1”</translation>
    </message>
    <message>
        <source>the last entry holds a missing or impossible value</source>
        <translation>最后一条记录缺少数值或数值不可能</translation>
    </message>
    <message>
        <source>cannot rename %1 to %2</source>
        <translation>无法将 %1 重命名为 %2</translation>
    </message>
</context>
<context>
    <name>ExitQuestion</name>
    <message>
        <source>A match is in progress. End it now (its journal becomes the match report), or keep it to resume when the console starts next? Either way the strategy engines and the simulator are stopped.</source>
        <translation>比赛正在进行。现在结束比赛（比赛日志成为比赛报告），还是保留比赛，在下次启动控制台时继续？两种情况下策略引擎和仿真器都会停止。</translation>
    </message>
    <message>
        <source>End the match</source>
        <translation>结束比赛</translation>
    </message>
    <message>
        <source>Keep to resume</source>
        <translation>保留以便继续</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>取消</translation>
    </message>
</context>
<context>
    <name>AboutDlg</name>
    <message>
        <source>AboutDlg</source>
        <translation>关于</translation>
    </message>
    <message>
        <source>Pitchwright</source>
        <translation>Pitchwright</translation>
    </message>
    <message>
        <source>Match console for small-size robot soccer</source>
        <translation>小型足球机器人比赛控制台</translation>
    </message>
    <message>
        <source>Installed components</source>
        <translation>已安装组件</translation>
    </message>
    <message>
        <source>CLOSE</source>
        <translation>关闭</translation>
    </message>
</context>
<context>
    <name>BluetoothCredentials</name>
    <message>
        <source>Enter a Bluetooth name.</source>
        <translation>请输入蓝牙名称。</translation>
    </message>
    <message>
        <source>The name may hold only letters, digits, _ and - (not &quot;%1&quot;).</source>
        <translation>名称只能包含字母、数字、_ 和 -（不能使用“%1”）。</translation>
    </message>
    <message>
        <source>The name must start with a letter.</source>
        <translation>名称必须以字母开头。</translation>
    </message>
    <message>
        <source>The name is too short: %1 characters, at least %2 are needed.</source>
        <translation>名称太短：%1 个字符，至少需要 %2 个。</translation>
    </message>
    <message>
        <source>The name is too long: %1 characters, at most %2 are allowed.</source>
        <translation>名称太长：%1 个字符，最多允许 %2 个。</translation>
    </message>
    <message>
        <source>Enter a Bluetooth password.</source>
        <translation>请输入蓝牙密码。</translation>
    </message>
    <message>
        <source>The password has %1 characters; it needs %2 to %3.</source>
        <translation>密码有 %1 个字符，需要 %2 到 %3 个。</translation>
    </message>
    <message>
        <source>Name: %1 to %2 characters, a letter first, then letters, digits, _ or -. Password: %3 to %4 characters.</source>
        <translation>名称：%1 到 %2 个字符，以字母开头，其后为字母、数字、_ 或 -。密码：%3 到 %4 个字符。</translation>
    </message>
</context>
<context>
    <name>ChangeEndsButton</name>
    <message>
        <source>Change ends</source>
        <translation>交换场地</translation>
    </message>
</context>
<context>
    <name>NumberChoiceWidget</name>
    <message>
        <source>YELLOW</source>
        <translation>黄队</translation>
    </message>
    <message>
        <source>BLUE </source>
        <translation>蓝队</translation>
    </message>
    <message>
        <source>ALL</source>
        <translation>全部</translation>
    </message>
    <message>
        <source>CUSTOM</source>
        <translation>自定义</translation>
    </message>
</context>
<context>
    <name>RefereePage</name>
    <message>
        <source>The match journal cannot be written: %1. The match goes on, but could not be resumed after a crash; free space on the disk and the journal catches up at the next change.</source>
        <translation>比赛日志无法写入：%1。比赛继续进行，但崩溃后将无法恢复；请释放磁盘空间，日志会在下一次变化时补上。</translation>
    </message>
    <message>
        <source>Play is running. Go to &quot;%1&quot; now?</source>
        <translation>比赛正在进行。现在进入“%1”吗？</translation>
    </message>
    <message>
        <source>undo
over</source>
        <translation>撤销
结束</translation>
    </message>
    <message>
        <source>Take the end of the match back: the stage and clock as they were, robots halted</source>
        <translation>撤销比赛结束：阶段和时钟恢复原状，机器人停止</translation>
    </message>
    <message>
        <source>Timeout</source>
        <translation>暂停</translation>
    </message>
    <message>
        <source>Timeout (%1)</source>
        <translation>暂停 (%1)</translation>
    </message>
    <message>
        <source>Call a timeout for this team (the number of timeouts left in brackets)</source>
        <translation>为该队叫暂停（括号内为剩余暂停次数）</translation>
    </message>
    <message>
        <source>Halt: every robot stands still (Esc)</source>
        <translation>急停：所有机器人原地不动 (Esc)</translation>
    </message>
    <message>
        <source>Stop: robots keep away from the ball (Space)</source>
        <translation>停止：机器人远离球 (Space)</translation>
    </message>
    <message>
        <source>Start: the prepared kick-off or penalty may be taken (Enter)</source>
        <translation>开始：可以执行已准备的开球或点球 (Enter)</translation>
    </message>
    <message>
        <source>Force Start: play resumes at once (F)</source>
        <translation>强制开始：比赛立即继续 (F)</translation>
    </message>
    <message>
        <source>Browser Data File</source>
        <translation>选择数据文件</translation>
    </message>
    <message>
        <source>Data Files(*.vdata;*.log;*.log.gz)</source>
        <translation>数据文件(*.vdata;*.log;*.log.gz)</translation>
    </message>
    <message>
        <source>Playback stops at %1</source>
        <translation>回放停在 %1</translation>
    </message>
    <message>
        <source>Playback finished: %1</source>
        <translation>回放结束：%1</translation>
    </message>
    <message>
        <source>STAGE</source>
        <translation>比赛阶段</translation>
    </message>
    <message>
        <source>Before Start</source>
        <translation>未开始</translation>
    </message>
    <message>
        <source>1st half</source>
        <translation>上半场</translation>
    </message>
    <message>
        <source>half break</source>
        <translation>中场休息</translation>
    </message>
    <message>
        <source>2nd half</source>
        <translation>下半场</translation>
    </message>
    <message>
        <source>over
  time1</source>
        <translation>加时
上半场</translation>
    </message>
    <message>
        <source>over
  time2</source>
        <translation>加时
下半场</translation>
    </message>
    <message>
        <source>penalty
shoot</source>
        <translation>点球
大战</translation>
    </message>
    <message>
        <source>over</source>
        <translation>比赛结束</translation>
    </message>
    <message>
        <source>CONTROL</source>
        <translation>比赛控制</translation>
    </message>
    <message>
        <source>Stop</source>
        <translation>停止</translation>
    </message>
    <message>
        <source>Start</source>
        <translation>开始</translation>
    </message>
    <message>
        <source>Force
Start</source>
        <translation>强制
开始</translation>
    </message>
    <message>
        <source>Halt</source>
        <translation>急停</translation>
    </message>
    <message>
        <source>M-S MODE</source>
        <translation>主从模式</translation>
    </message>
    <message>
        <source>MASTER</source>
        <translation>主机</translation>
    </message>
    <message>
        <source>SLAVE</source>
        <translation>从机</translation>
    </message>
    <message>
        <source>YELLOW</source>
        <translation>黄队</translation>
    </message>
    <message>
        <source>BLUE</source>
        <translation>蓝队</translation>
    </message>
    <message>
        <source>KickOff</source>
        <translation>开球</translation>
    </message>
    <message>
        <source>Penalty</source>
        <translation>点球</translation>
    </message>
    <message>
        <source>Direct</source>
        <translation>直接任意球</translation>
    </message>
    <message>
        <source>Indirect</source>
        <translation>间接任意球</translation>
    </message>
    <message>
        <source>Red</source>
        <translation>红牌</translation>
    </message>
    <message>
        <source>Yellow</source>
        <translation>黄牌</translation>
    </message>
    <message>
        <source>Place</source>
        <translation>放球</translation>
    </message>
    <message>
        <source>SCORE</source>
        <translation>比分</translation>
    </message>
    <message>
        <source>Execute</source>
        <translation>执行</translation>
    </message>
    <message>
        <source>Transfer to formal script</source>
        <translation>转为正式脚本</translation>
    </message>
    <message>
        <source>ID</source>
        <translation>ID</translation>
    </message>
    <message>
        <source>Number</source>
        <translation>编号</translation>
    </message>
    <message>
        <source>Battery</source>
        <translation>电池</translation>
    </message>
    <message>
        <source>Capacity</source>
        <translation>电容</translation>
    </message>
    <message>
        <source>CMD</source>
        <translation>指令</translation>
    </message>
    <message>
        <source>SCRIPT</source>
        <translation>脚本</translation>
    </message>
    <message>
        <source>STATUS</source>
        <translation>状态</translation>
    </message>
    <message>
        <source>ROBOT INFO</source>
        <translation>机器人信息</translation>
    </message>
    <message>
        <source>LOG</source>
        <translation>日志</translation>
    </message>
    <message>
        <source>YELLOW OBSTACLES</source>
        <translation>黄队障碍物</translation>
    </message>
    <message>
        <source>BLUE OBSTACLES</source>
        <translation>蓝队障碍物</translation>
    </message>
    <message>
        <source>DATA</source>
        <translation>数据</translation>
    </message>
    <message>
        <source>REC</source>
        <translation>录制</translation>
    </message>
    <message>
        <source>PLAYBACK</source>
        <translation>回放</translation>
    </message>
    <message>
        <source>EXIT</source>
        <translation>退出</translation>
    </message>
    <message>
        <source>Init Vision UDP Failed</source>
        <translation>视觉 UDP 初始化失败</translation>
    </message>
    <message>
        <source>Init the vision udp failed, please shut down other udp process and restart it, Or please change the port of vision in the conf file!</source>
        <translation>视觉 UDP 初始化失败，请关闭占用该端口的其他 UDP 程序后重新启动，或在配置文件中修改视觉端口！</translation>
    </message>
    <message>
        <source>Init Gui Debug UDP Failed</source>
        <translation>调试信息 UDP 初始化失败</translation>
    </message>
    <message>
        <source>Init the Gui Debug udp failed, please shut down other udp process and restart it, Or please change the port of data_udp in the conf file!</source>
        <translation>调试信息 UDP 初始化失败，请关闭占用该端口的其他 UDP 程序后重新启动，或在配置文件中修改 data_udp 端口！</translation>
    </message>
    <message>
        <source>Recording failed: %1</source>
        <translation>录制失败：%1</translation>
    </message>
    <message>
        <source>Exit</source>
        <translation>退出</translation>
    </message>
    <message>
        <source>TEAM YELLOW</source>
        <translation>黄队</translation>
    </message>
    <message>
        <source>TEAM BLUE</source>
        <translation>蓝队</translation>
    </message>
    <message>
        <source>Back to Script 
 Config</source>
        <translation>返回
脚本配置</translation>
    </message>
    <message>
        <source>Stop running competition?</source>
        <translation>比赛正在进行，是否停止？</translation>
    </message>
    <message>
        <source>overtime1</source>
        <translation>加时上半场</translation>
    </message>
    <message>
        <source>overtime2</source>
        <translation>加时下半场</translation>
    </message>
    <message>
        <source>penalty</source>
        <translation>点球大战</translation>
    </message>
    <message>
        <source>Init Info UDP Failed</source>
        <translation>状态信息 UDP 初始化失败</translation>
    </message>
    <message>
        <source>The script has been transferred</source>
        <translation>该脚本已转为正式脚本</translation>
    </message>
    <message>
        <source>Common: Script already exists in the destination directory, do you really want to overwrite it?</source>
        <translation>目标目录中已存在同名脚本，确定要覆盖吗？</translation>
    </message>
    <message>
        <source>Transfer to formal script failed.</source>
        <translation>转为正式脚本失败。</translation>
    </message>
    <message>
        <source>Transfer to formal script succeeded.</source>
        <translation>已成功转为正式脚本。</translation>
    </message>
</context>
<context>
    <name>CompetitionSettingsPage</name>
    <message>
        <source>SELECT MODE</source>
        <translation>选择模式</translation>
    </message>
    <message>
        <source>SELECT ENVIRONMENT</source>
        <translation>选择环境</translation>
    </message>
    <message>
        <source>SELECT TEAM</source>
        <translation>选择队伍</translation>
    </message>
    <message>
        <source>SELECT NUMBER</source>
        <translation>选择球员</translation>
    </message>
    <message>
        <source>SCRIPT CONFIG</source>
        <translation>脚本配置</translation>
    </message>
    <message>
        <source>CONNECT CONFIG</source>
        <translation>连接配置</translation>
    </message>
    <message>
        <source>YELLOW</source>
        <translation>黄队</translation>
    </message>
    <message>
        <source>BLUE</source>
        <translation>蓝队</translation>
    </message>
    <message>
        <source>TRAIN</source>
        <translation>训练</translation>
    </message>
    <message>
        <source>GAME</source>
        <translation>比赛</translation>
    </message>
    <message>
        <source>REAL</source>
        <translation>实物</translation>
    </message>
    <message>
        <source>SIMU</source>
        <translation>仿真</translation>
    </message>
    <message>
        <source>PREV</source>
        <translation>上一步</translation>
    </message>
    <message>
        <source>NEXT</source>
        <translation>下一步</translation>
    </message>
    <message>
        <source>START 
 GAME</source>
        <translation>开始
比赛</translation>
    </message>
    <message>
        <source>START 
 TRAIN</source>
        <translation>开始
训练</translation>
    </message>
    <message>
        <source>Starting the simulator...</source>
        <translation>正在启动仿真器...</translation>
    </message>
    <message>
        <source>Starting the strategy engine... %1 s</source>
        <translation>正在启动策略引擎... %1 秒</translation>
    </message>
    <message>
        <source>Resuming the interrupted match: starting the strategy engine... %1 s</source>
        <translation>继续中断的比赛：正在启动策略引擎... %1 秒</translation>
    </message>
    <message>
        <source>The interrupted match is kept in common/matches/current.jsonl and offered again when the console starts next.</source>
        <translation>中断的比赛保留在 common/matches/current.jsonl 中，控制台下次启动时会再次询问。</translation>
    </message>
    <message>
        <source>There are some program started, click stop button on &apos;referee tab&apos; please!</source>
        <translation>已有程序在运行，请先在“比赛裁判”页点击停止按钮！</translation>
    </message>
    <message>
        <source>Launch competition program failed! Please click stop button on referee tab first, then re-start from competition-set tab.</source>
        <translation>比赛程序启动失败！请先在“比赛裁判”页点击停止按钮，再从“比赛准备”页重新开始。</translation>
    </message>
</context>
<context>
    <name>Config</name>
    <message>
        <source>Init Configuration Error</source>
        <translation>配置初始化错误</translation>
    </message>
    <message>
        <source>Init the configuration failed, please fix the config file and restart the application!</source>
        <translation>配置初始化失败，请修正配置文件后重新启动程序！</translation>
    </message>
    <message>
        <source>BackDef</source>
        <translation>后场防守</translation>
    </message>
    <message>
        <source>BackKick</source>
        <translation>后场进攻</translation>
    </message>
    <message>
        <source>CornerDef</source>
        <translation>角球防守</translation>
    </message>
    <message>
        <source>CornerKick</source>
        <translation>角球进攻</translation>
    </message>
    <message>
        <source>FrontDef</source>
        <translation>前场防守</translation>
    </message>
    <message>
        <source>FrontKick</source>
        <translation>前场进攻</translation>
    </message>
    <message>
        <source>KickOff</source>
        <translation>开球</translation>
    </message>
    <message>
        <source>KickOffDef</source>
        <translation>开球防守</translation>
    </message>
    <message>
        <source>MiddleDef</source>
        <translation>中场防守</translation>
    </message>
    <message>
        <source>MiddleKick</source>
        <translation>中场进攻</translation>
    </message>
    <message>
        <source>NormalPlay</source>
        <translation>常规比赛</translation>
    </message>
    <message>
        <source>PenaltyDef</source>
        <translation>点球防守</translation>
    </message>
    <message>
        <source>PenaltyKick</source>
        <translation>点球进攻</translation>
    </message>
    <message>
        <source>GameStop</source>
        <translation>比赛停止</translation>
    </message>
    <message>
        <source>PlaceBall</source>
        <translation>放球</translation>
    </message>
    <message>
        <source>PlaceBallDef</source>
        <translation>放球防守</translation>
    </message>
    <message>
        <source>The settings file %1 was not found.</source>
        <translation>找不到设置文件 %1。</translation>
    </message>
    <message>
        <source>The settings file %1 cannot be read: %2.</source>
        <translation>无法读取设置文件 %1：%2。</translation>
    </message>
    <message>
        <source>The settings file %1 is empty.</source>
        <translation>设置文件 %1 是空的。</translation>
    </message>
    <message>
        <source>The settings file %1 is not valid JSON: %2 at line %3, column %4.</source>
        <translation>设置文件 %1 不是有效的 JSON：第 %3 行第 %4 列 %2。</translation>
    </message>
    <message>
        <source>The settings file %1 holds no settings: it must be a JSON object with sections such as &quot;competition&quot;.</source>
        <translation>设置文件 %1 中没有设置：它必须是一个包含 &quot;competition&quot; 等分节的 JSON 对象。</translation>
    </message>
    <message>
        <source>%1 holds keys more than once; the console uses the last value of each and saves no settings into the file until every key appears once:</source>
        <translation>%1 中有重复的键；控制台使用每个键的最后一个值，并且在每个键只出现一次之前不会把设置保存到该文件：</translation>
    </message>
    <message>
        <source>%1 (lines %2 and %3)</source>
        <translation>%1（第 %2 行和第 %3 行）</translation>
    </message>
    <message>
        <source>%1 holds %2 more than once; the console saves nothing into it until every key appears once. Remove the copy you do not want and restart the console.</source>
        <translation>%1 中 %2 出现了不止一次；在每个键只出现一次之前，控制台不会向其中保存任何内容。请删除不需要的那一份并重启控制台。</translation>
    </message>
    <message>
        <source>The console uses the default settings for now. Fix the file and restart the console to use your own settings.</source>
        <translation>控制台暂时使用默认设置。请修正该文件并重新启动控制台，以使用您自己的设置。</translation>
    </message>
    <message>
        <source>The console uses the default settings for now. Copy a settings file there (./run.sh FOLDER makes a working folder with one) and restart the console to use your own settings.</source>
        <translation>控制台暂时使用默认设置。请将设置文件复制到该位置（./run.sh 文件夹 会创建带有设置文件的工作文件夹），然后重新启动控制台，以使用您自己的设置。</translation>
    </message>
    <message>
        <source>Your file is left as it is; should the console save settings before then, it first keeps a copy as %1.</source>
        <translation>您的文件保持原样；如果控制台在此之前保存设置，会先将其备份为 %1。</translation>
    </message>
    <message>
        <source>Details are in the log: %1</source>
        <translation>详细信息见日志：%1</translation>
    </message>
    <message>
        <source>not a number</source>
        <translation>不是数字</translation>
    </message>
    <message>
        <source>not a text</source>
        <translation>不是文本</translation>
    </message>
    <message>
        <source>not true or false</source>
        <translation>不是 true 或 false</translation>
    </message>
    <message>
        <source>not a section of settings</source>
        <translation>不是设置分节</translation>
    </message>
    <message>
        <source>not a list</source>
        <translation>不是列表</translation>
    </message>
    <message>
        <source>not an entry with settings</source>
        <translation>不是包含设置的条目</translation>
    </message>
    <message>
        <source>below the minimum %1</source>
        <translation>低于最小值 %1</translation>
    </message>
    <message>
        <source>above the maximum %1</source>
        <translation>高于最大值 %1</translation>
    </message>
    <message>
        <source>not one of %1</source>
        <translation>不是 %1 之一</translation>
    </message>
    <message>
        <source>%1: %2 is %3; it is skipped.</source>
        <translation>%1：%2 %3；已跳过。</translation>
    </message>
    <message>
        <source>%1: %2 is %3; %4 is used.</source>
        <translation>%1：%2 %3；改用 %4。</translation>
    </message>
    <message>
        <source>Some settings cannot be used; the console uses the value shown instead:</source>
        <translation>部分设置无法使用，控制台改用所示的值：</translation>
    </message>
    <message numerus="yes">
        <source>%1 is UTF-8 except for %n byte(s) (the first at byte %2); they are shown as � and saved back unchanged.</source>
        <translation>
            <numerusform>%1 除 %n 个字节（第一个位于第 %2 字节）外均为 UTF-8；这些字节显示为 �，保存时原样写回。</numerusform>
        </translation>
    </message>
    <message>
        <source>Fix %1 and restart the console to use your own values.</source>
        <translation>请修正 %1 并重新启动控制台，以使用您自己的值。</translation>
    </message>
    <message>
        <source>Settings check</source>
        <translation>设置检查</translation>
    </message>
    <message>
        <source>competition.%1 cannot be %2: the smallest value is %3.</source>
        <translation>competition.%1 不能为 %2：最小值为 %3。</translation>
    </message>
    <message>
        <source>competition.%1 cannot be %2: the largest value is %3.</source>
        <translation>competition.%1 不能为 %2：最大值为 %3。</translation>
    </message>
</context>
<context>
    <name>ConsoleStartup</name>
    <message>
        <source>A Pitchwright console is already running in this working folder (%1, process %2). Use that window, or end it before starting another console here.</source>
        <translation>此工作文件夹（%1）中已有一个 Pitchwright 控制台在运行（进程 %2）。请使用那个窗口，或先将其关闭，再在这里启动新的控制台。</translation>
    </message>
    <message>
        <source>A Pitchwright console is already running in this working folder (%1). Use that window, or end it before starting another console here.</source>
        <translation>此工作文件夹（%1）中已有一个 Pitchwright 控制台在运行。请使用那个窗口，或先将其关闭，再在这里启动新的控制台。</translation>
    </message>
    <message>
        <source>The working folder %1 is not writable.</source>
        <translation>工作文件夹 %1 不可写。</translation>
    </message>
    <message>
        <source>Still works: the field monitor, refereeing, driving a robot by hand and checking scripts; matches start with the engine settings as they are in the folder.</source>
        <translation>仍可使用：场地监视、裁判、手动驾驶机器人和检查脚本；比赛以文件夹中现有的引擎设置启动。</translation>
    </message>
    <message>
        <source>Not saved: settings, recordings, script and package changes, and the engines&apos; settings files.</source>
        <translation>无法保存：设置、录像、脚本和脚本包的修改，以及引擎的设置文件。</translation>
    </message>
    <message>
        <source>No log is written.</source>
        <translation>不写日志。</translation>
    </message>
    <message>
        <source>The log is written to %1 instead.</source>
        <translation>日志改为写入 %1。</translation>
    </message>
    <message>
        <source>To keep your work, start the console in a folder you can write to: ./run.sh OTHER_FOLDER</source>
        <translation>若要保存您的工作，请在可写的文件夹中启动控制台：./run.sh 其他文件夹</translation>
    </message>
</context>
<context>
    <name>HelpDialog</name>
    <message>
        <source>Pitchwright help</source>
        <translation>Pitchwright 帮助</translation>
    </message>
    <message>
        <source>The operator guide is missing from this build. Read docs/operator-guide.md in the console&apos;s source folder.</source>
        <translation>此版本中缺少操作指南。请阅读控制台源代码文件夹中的 docs/operator-guide.md。</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>关闭</translation>
    </message>
</context>
<context>
    <name>ConfigSummaryDialog</name>
    <message>
        <source>MATCH SET-UP</source>
        <translation>比赛设置</translation>
    </message>
    <message>
        <source>Reset</source>
        <translation>重置</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>确定</translation>
    </message>
</context>
<context>
    <name>ConnectConfigWidget</name>
    <message>
        <source>Communicate Port:</source>
        <translation>通信端口：</translation>
    </message>
    <message>
        <source>Communicate Frequency:</source>
        <translation>通信频率：</translation>
    </message>
    <message>
        <source>Connect State:</source>
        <translation>连接状态：</translation>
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
        <source>Connected!</source>
        <translation>已连接！</translation>
    </message>
    <message>
        <source>Connect Failed!</source>
        <translation>连接失败！</translation>
    </message>
    <message>
        <source>Disconnected</source>
        <translation>已断开</translation>
    </message>
    <message>
        <source>Connecting...</source>
        <translation>正在连接...</translation>
    </message>
</context>
<context>
    <name>EnvironmentButton</name>
    <message>
        <source>REAL</source>
        <translation>实物</translation>
    </message>
    <message>
        <source>SIMU</source>
        <translation>仿真</translation>
    </message>
</context>
<context>
    <name>EnvironmentChoiceWidget</name>
    <message>
        <source>No environment has been chosen.</source>
        <translation>尚未选择环境。</translation>
    </message>
</context>
<context>
    <name>FieldSettingsDlg</name>
    <message>
        <source>FieldSettingsDlg</source>
        <translation>场地设置</translation>
    </message>
    <message>
        <source>Field Setting</source>
        <translation>场地设置</translation>
    </message>
    <message>
        <source>Close without saving</source>
        <translation>关闭，不保存</translation>
    </message>
    <message>
        <source>Field size:</source>
        <translation>场地尺寸：</translation>
    </message>
    <message>
        <source>KickOff mark:</source>
        <translation>开球点：</translation>
    </message>
    <message>
        <source>CM</source>
        <translation>厘米</translation>
    </message>
    <message>
        <source>Penalty mark:</source>
        <translation>点球点：</translation>
    </message>
    <message>
        <source>Maximum players:</source>
        <translation>最多球员：</translation>
    </message>
    <message>
        <source>(1~6)</source>
        <translation>(1~6)</translation>
    </message>
    <message>
        <source>Half time:</source>
        <translation>半场时长：</translation>
    </message>
    <message>
        <source>Min</source>
        <translation>分钟</translation>
    </message>
    <message>
        <source>Break time:</source>
        <translation>中场休息：</translation>
    </message>
    <message>
        <source>Extra time:</source>
        <translation>加时赛：</translation>
    </message>
    <message>
        <source>Camera number:</source>
        <translation>摄像头数量：</translation>
    </message>
    <message>
        <source>SAVE</source>
        <translation>保存</translation>
    </message>
    <message>
        <source>The field settings could not be written to %1 (see the log). They apply until the console is closed; check that the working folder is writable.</source>
        <translation>场地设置无法写入 %1（详见日志）。新设置在关闭控制台前有效；请检查工作文件夹是否可写。</translation>
    </message>
    <message>
        <source>The field settings were not saved: %1</source>
        <translation>场地设置未保存：%1</translation>
    </message>
    <message>
        <source>The field settings apply until the console is closed but were not saved: %1</source>
        <translation>场地设置在关闭控制台前有效，但未能保存：%1</translation>
    </message>
</context>
<context>
    <name>ItemWidget</name>
    <message>
        <source>Player</source>
        <translation>球员</translation>
    </message>
</context>
<context>
    <name>MemberSubWidget</name>
    <message>
        <source>Kicker</source>
        <translation>射手</translation>
    </message>
    <message>
        <source>Middle</source>
        <translation>中场</translation>
    </message>
    <message>
        <source>Receiver</source>
        <translation>接应</translation>
    </message>
    <message>
        <source>Defender</source>
        <translation>后卫</translation>
    </message>
    <message>
        <source>Tier</source>
        <translation>协防</translation>
    </message>
    <message>
        <source>Goalie</source>
        <translation>守门员</translation>
    </message>
    <message>
        <source>yellow</source>
        <translation>黄</translation>
    </message>
    <message>
        <source>blue</source>
        <translation>蓝</translation>
    </message>
    <message>
        <source>Missed Json file.</source>
        <translation>缺少 JSON 文件。</translation>
    </message>
    <message>
        <source>Open Json file failed.</source>
        <translation>打开 JSON 文件失败。</translation>
    </message>
    <message>
        <source>some players have not get role in %1 team.</source>
        <translation>%1队有球员没有分配角色。</translation>
    </message>
    <message>
        <source>Some players has no number.</source>
        <translation>有球员没有选择编号。</translation>
    </message>
    <message>
        <source>There are more than one player with No.%1 at %2 team.</source>
        <translation>%2队有多名球员的编号为 %1。</translation>
    </message>
    <message>
        <source>No player has been chosen in %1 team</source>
        <translation>%1队没有选择球员</translation>
    </message>
</context>
<context>
    <name>ModeButton</name>
    <message>
        <source>TRAIN</source>
        <translation>训练</translation>
    </message>
    <message>
        <source>GAME</source>
        <translation>比赛</translation>
    </message>
</context>
<context>
    <name>PackageFile</name>
    <message>
        <source>line %1: a comment that is never closed</source>
        <translation>第 %1 行：注释没有结束</translation>
    </message>
    <message>
        <source>a string that is never closed</source>
        <translation>字符串没有结束</translation>
    </message>
    <message>
        <source>the text &quot;%1&quot;</source>
        <translation>文本“%1”</translation>
    </message>
    <message>
        <source>the end of the file</source>
        <translation>文件末尾</translation>
    </message>
    <message>
        <source>there is no &quot;gOppoConfig = {&quot; table</source>
        <translation>没有“gOppoConfig = {”表</translation>
    </message>
    <message>
        <source>line %1: %2 before the gOppoConfig table</source>
        <translation>第 %1 行：gOppoConfig 表之前有 %2</translation>
    </message>
    <message>
        <source>line %1: %2 after the gOppoConfig table</source>
        <translation>第 %1 行：gOppoConfig 表之后有 %2</translation>
    </message>
    <message>
        <source>line %1: %2</source>
        <translation>第 %1 行：%2</translation>
    </message>
    <message>
        <source>the gOppoConfig table is never closed</source>
        <translation>gOppoConfig 表没有结束</translation>
    </message>
    <message>
        <source>&quot;,&quot; or &quot;;&quot; missing before %1</source>
        <translation>%1 之前缺少“,”或“;”</translation>
    </message>
    <message>
        <source>%1 where a play name was expected</source>
        <translation>此处应为策略名，却是 %1</translation>
    </message>
    <message>
        <source>&quot;=&quot; missing after %1</source>
        <translation>%1 之后缺少“=”</translation>
    </message>
    <message>
        <source>the value of %1 is not a list of script names</source>
        <translation>%1 的值不是脚本名列表</translation>
    </message>
    <message>
        <source>%1 in the list of %2, where only script names in quotes may be</source>
        <translation>%2 的列表中出现了 %1，这里只能是带引号的脚本名</translation>
    </message>
    <message>
        <source>&quot;,&quot; missing after &quot;%1&quot;</source>
        <translation>“%1”之后缺少“,”</translation>
    </message>
    <message>
        <source>a NUL byte at offset %1 (the rest of the file is not read)</source>
        <translation>偏移 %1 处有 NUL 字节（其后的内容未读取）</translation>
    </message>
    <message>
        <source>bytes that are not valid %1 text</source>
        <translation>含有不是有效 %1 文本的字节</translation>
    </message>
    <message>
        <source>it cannot be read</source>
        <translation>无法读取</translation>
    </message>
    <message>
        <source>the shortened table would not read back as intended</source>
        <translation>删减后的表无法按预期读回</translation>
    </message>
    <message>
        <source>no script was named</source>
        <translation>没有指定脚本</translation>
    </message>
</context>
<context>
    <name>MainWindow</name>
    <message>
        <source>An unfinished match was found in %1, but it cannot be resumed: %2.
The file is kept as %3; the console starts without it.</source>
        <translation>在 %1 中发现一场未完成的比赛，但无法继续：%2。
该文件已保留为 %3；控制台将不带它启动。</translation>
    </message>
    <message>
        <source>it was (it could not be moved)</source>
        <translation>原文件（无法移动）</translation>
    </message>
    <message>
        <source>Pitchwright</source>
        <translation>Pitchwright 比赛控制台</translation>
    </message>
    <message>
        <source>UPGRADE</source>
        <translation>软件升级</translation>
    </message>
    <message>
        <source>SHORT CUTS</source>
        <translation>快捷键</translation>
    </message>
    <message>
        <source>FIELD Settings</source>
        <translation>场地设置</translation>
    </message>
    <message>
        <source>USB CONNECT</source>
        <translation>发射器连接</translation>
    </message>
    <message>
        <source>WEBSITE</source>
        <translation>官方网站</translation>
    </message>
    <message>
        <source>HELP</source>
        <translation>帮助</translation>
    </message>
    <message>
        <source>ABOUT</source>
        <translation>关于</translation>
    </message>
    <message>
        <source>Monitor is running, stop it?</source>
        <translation>比赛正在进行，是否停止？</translation>
    </message>
    <message>
        <source>This function is not available yet.</source>
        <translation>该功能暂不可用。</translation>
    </message>
    <message>
        <source>Do you want to exit program?</source>
        <translation>确定要退出程序吗？</translation>
    </message>
    <message>
        <source>LANGUAGE</source>
        <translation>语言</translation>
    </message>
    <message>
        <source>The language could not be saved: %1 cannot be written. The console keeps its current language.</source>
        <translation>无法保存语言设置：无法写入 %1。控制台保持当前语言。</translation>
    </message>
    <message>
        <source>The language could not be saved: %1</source>
        <translation>语言无法保存：%1</translation>
    </message>
    <message>
        <source>The console will be in English from its next start.</source>
        <translation>控制台将在下次启动时切换为英文。</translation>
    </message>
    <message>
        <source>The console will be in Chinese from its next start.</source>
        <translation>控制台将在下次启动时切换为中文。</translation>
    </message>
    <message>
        <source>The Chinese translation (pitchwright3_zh.qm) was not found in the working folder or next to the console, so the console stays in English. Rebuild the console (./run.sh) to get it back.</source>
        <translation>在工作目录和控制台程序目录中都没有找到中文翻译文件（pitchwright3_zh.qm），控制台保持英文界面。请重新构建控制台（./run.sh）以恢复该文件。</translation>
    </message>
    <message>
        <source>No web site address is set. Put it in pitchwright_conf.json under &quot;interface&quot;, &quot;website&quot; and restart the console. HELP shows the operator guide without a browser.</source>
        <translation>未设置网站地址。请在 pitchwright_conf.json 的 &quot;interface&quot; 下设置 &quot;website&quot;，然后重新启动控制台。“帮助”无需浏览器即可显示操作指南。</translation>
    </message>
    <message>
        <source>No web browser could be started to open %1. Open the address in a browser yourself; HELP shows the operator guide without one.</source>
        <translation>无法启动浏览器打开 %1。请自行在浏览器中打开该地址；“帮助”无需浏览器即可显示操作指南。</translation>
    </message>
</context>
<context>
    <name>PlayerBar</name>
    <message>
        <source>Pause</source>
        <translation>暂停</translation>
    </message>
    <message>
        <source>Resume</source>
        <translation>继续</translation>
    </message>
    <message>
        <source>Step</source>
        <translation>单帧</translation>
    </message>
    <message>
        <source>Pause or resume the playback</source>
        <translation>暂停或继续回放</translation>
    </message>
    <message>
        <source>Play one frame (while paused)</source>
        <translation>播放一帧（暂停时）</translation>
    </message>
    <message>
        <source>Playback speed</source>
        <translation>回放速度</translation>
    </message>
    <message>
        <source>&lt; Decision</source>
        <translation>&lt; 裁判指令</translation>
    </message>
    <message>
        <source>Decision &gt;</source>
        <translation>裁判指令 &gt;</translation>
    </message>
    <message>
        <source>Jump to the previous referee decision</source>
        <translation>跳到上一个裁判指令</translation>
    </message>
    <message>
        <source>Jump to the next referee decision</source>
        <translation>跳到下一个裁判指令</translation>
    </message>
    <message>
        <source>The referee decision in force</source>
        <translation>当前有效的裁判指令</translation>
    </message>
</context>
<context>
    <name>PlayChoiceTable</name>
    <message>
        <source>Select multi-strategy.</source>
        <translation>已选择多个策略。</translation>
    </message>
</context>
<context>
    <name>ProgramLauncher</name>
    <message>
        <source>No simulator answers on %1 (%2).
Start your simulator first, or set simulator.program in pitchwright_conf.json so that the console starts one.</source>
        <translation>%1 上没有模拟器应答（%2）。
请先启动模拟器，或在 pitchwright_conf.json 中设置 simulator.program，由控制台启动模拟器。</translation>
    </message>
    <message>
        <source>Launch Simulator failed.</source>
        <translation>启动模拟器失败。</translation>
    </message>
    <message>
        <source>%1 cannot be started: check simulator.program in pitchwright_conf.json.</source>
        <translation>无法启动 %1：请检查 pitchwright_conf.json 中的 simulator.program。</translation>
    </message>
    <message>
        <source>The simulator ended at once: %1</source>
        <translation>模拟器启动后立即退出：%1</translation>
    </message>
    <message>
        <source>(it said nothing)</source>
        <translation>（没有输出）</translation>
    </message>
    <message>
        <source>It runs, but nothing answers on %1 (see Team/%2).</source>
        <translation>模拟器在运行，但 %1 上没有应答（见 Team/%2）。</translation>
    </message>
</context>
<context>
    <name>ScriptCheckProcess</name>
    <message>
        <source>Check stopped after %1 s: the script did not finish in time (look for a loop that never ends).</source>
        <translation>检查在 %1 秒后停止：脚本未能按时结束（请检查是否有无法结束的循环）。</translation>
    </message>
    <message>
        <source>The script check could not start %1: %2. Build or reinstall the console.</source>
        <translation>无法启动脚本检查程序 %1：%2。请重新构建或安装控制台。</translation>
    </message>
    <message>
        <source>the check ended unexpectedly</source>
        <translation>检查意外终止</translation>
    </message>
    <message>
        <source>The script check failed without a message (exit code %1).</source>
        <translation>脚本检查失败，没有给出信息（退出码 %1）。</translation>
    </message>
</context>
<context>
    <name>ScriptConfigWidget</name>
    <message>
        <source>Team has no been chosen.</source>
        <translation>尚未选择队伍。</translation>
    </message>
</context>
<context>
    <name>ScriptPackageSubWidget</name>
    <message>
        <source>Package Editor</source>
        <translation>脚本包编辑</translation>
    </message>
    <message>
        <source>PACKAGE:</source>
        <translation>脚本包：</translation>
    </message>
    <message>
        <source>Name:</source>
        <translation>名称：</translation>
    </message>
    <message>
        <source>Description:</source>
        <translation>描述：</translation>
    </message>
    <message>
        <source>Strategy Type</source>
        <translation>策略类型</translation>
    </message>
    <message>
        <source>Strategy Code</source>
        <translation>策略代码</translation>
    </message>
    <message>
        <source>Bash Name</source>
        <translation>脚本名称</translation>
    </message>
    <message>
        <source>Bash Description</source>
        <translation>脚本描述</translation>
    </message>
    <message>
        <source>Selection:</source>
        <translation>多选：</translation>
    </message>
    <message>
        <source>SCRIPTS</source>
        <translation>脚本</translation>
    </message>
    <message>
        <source>SAVE</source>
        <translation>保存</translation>
    </message>
    <message>
        <source>DELETE</source>
        <translation>删除</translation>
    </message>
    <message>
        <source>Default</source>
        <translation>默认</translation>
    </message>
    <message>
        <source>Select multi-strategy.</source>
        <translation type="vanished">已选择多个策略。</translation>
    </message>
    <message>
        <source>Package name should not empty.</source>
        <translation>脚本包名称不能为空。</translation>
    </message>
    <message>
        <source>Save is failed or canceled</source>
        <translation>保存失败或已取消</translation>
    </message>
    <message>
        <source>Package is not complete</source>
        <translation>脚本包不完整</translation>
    </message>
    <message>
        <source>Save is successed</source>
        <translation>保存成功</translation>
    </message>
    <message>
        <source>Do you really want to delete it?</source>
        <translation>确定要删除吗？</translation>
    </message>
    <message>
        <source>Delete is successed</source>
        <translation>删除成功</translation>
    </message>
    <message>
        <source>Delete is failed or canceled</source>
        <translation>删除失败或已取消</translation>
    </message>
    <message>
        <source>The package &quot;%1&quot; has changes that are not saved.</source>
        <translation>脚本包“%1”有未保存的修改。</translation>
    </message>
    <message>
        <source>Leave it and drop the changes?</source>
        <translation>离开并放弃这些修改吗？</translation>
    </message>
    <message>
        <source>blank</source>
        <translation>空格</translation>
    </message>
    <message>
        <source>A package name takes letters and digits only (it becomes the file name): %1 removed.</source>
        <translation>脚本包名称只能包含字母和数字（名称即文件名）：已去掉 %1。</translation>
    </message>
    <message>
        <source>The package &quot;%1&quot; will be deleted.</source>
        <translation>将删除脚本包“%1”。</translation>
    </message>
    <message>
        <source>It is one of the packages that came with the console.</source>
        <translation>这是控制台自带的脚本包之一。</translation>
    </message>
    <message>
        <source>Training runs tell the engine to use this package.</source>
        <translation>训练模式会让引擎使用这个脚本包。</translation>
    </message>
</context>
<context>
    <name>SelectModeWidget</name>
    <message>
        <source>No mode has been chosen.</source>
        <translation>尚未选择模式。</translation>
    </message>
</context>
<context>
    <name>SerialPort</name>
    <message>
        <source>cannot set %1 baud, 8N1 - is it a serial device?</source>
        <translation>无法设置 %1 波特、8N1——这是串口设备吗？</translation>
    </message>
    <message>
        <source>permission denied — add yourself to the dialout group</source>
        <translation>没有权限——请把当前用户加入 dialout 组</translation>
    </message>
    <message>
        <source>in use by another program (%1) — close it and try again</source>
        <translation>正被其他程序占用（%1）——请关闭该程序后重试</translation>
    </message>
    <message>
        <source>frequency %1 is not one of the transmitter's %2..%3</source>
        <translation>频率 %1 不在发射器的 %2..%3 范围内</translation>
    </message>
</context>
<context>
    <name>ShadowDialog</name>
    <message>
        <source>ShadowDialog</source>
        <translation>提示</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>确定</translation>
    </message>
    <message>
        <source>No</source>
        <translation>否</translation>
    </message>
    <message>
        <source>Yes</source>
        <translation>是</translation>
    </message>
</context>
<context>
    <name>ShortCutsWidget</name>
    <message>
        <source>REFEREE</source>
        <translation>裁判</translation>
    </message>
    <message>
        <source>HALT</source>
        <translation>急停</translation>
    </message>
    <message>
        <source>START</source>
        <translation>开始</translation>
    </message>
    <message>
        <source>FORCE START</source>
        <translation>强制开始</translation>
    </message>
    <message>
        <source>SINGLE CONTROL</source>
        <translation>单车控制</translation>
    </message>
    <message>
        <source>FLAT SHOOT</source>
        <translation>平射</translation>
    </message>
    <message>
        <source>CHIP SHOOT</source>
        <translation>挑射</translation>
    </message>
    <message>
        <source>SUCK BALL</source>
        <translation>吸球</translation>
    </message>
    <message>
        <source>TURN LEFT</source>
        <translation>左转</translation>
    </message>
    <message>
        <source>TURN RIGHT</source>
        <translation>右转</translation>
    </message>
    <message>
        <source>UP</source>
        <translation>前进</translation>
    </message>
    <message>
        <source>DOWN</source>
        <translation>后退</translation>
    </message>
    <message>
        <source>LEFT</source>
        <translation>左移</translation>
    </message>
    <message>
        <source>RIGHT</source>
        <translation>右移</translation>
    </message>
    <message>
        <source>STOP</source>
        <translation>停止</translation>
    </message>
    <message>
        <source>ShortCutsWidget</source>
        <translation>快捷键</translation>
    </message>
    <message>
        <source>SHORT CUTS</source>
        <translation>快捷键</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>确定</translation>
    </message>
</context>
<context>
    <name>ShowBothConfigDlg</name>
    <message>
        <source>YELLOW DEFENDS THE TOP GOAL</source>
        <translation>黄队防守上方球门</translation>
    </message>
    <message>
        <source>YELLOW DEFENDS THE BOTTOM GOAL</source>
        <translation>黄队防守下方球门</translation>
    </message>
    <message>
        <source>BLUE DEFENDS THE TOP GOAL</source>
        <translation>蓝队防守上方球门</translation>
    </message>
    <message>
        <source>BLUE DEFENDS THE BOTTOM GOAL</source>
        <translation>蓝队防守下方球门</translation>
    </message>
    <message>
        <source>TRAIN MODE</source>
        <translation>训练模式</translation>
    </message>
    <message>
        <source>GAME MODE</source>
        <translation>比赛模式</translation>
    </message>
    <message>
        <source>SIMU</source>
        <translation>仿真</translation>
    </message>
    <message>
        <source>REAL</source>
        <translation>实物</translation>
    </message>
    <message>
        <source>SCRIPT</source>
        <translation>脚本</translation>
    </message>
    <message>
        <source>PACKAGE</source>
        <translation>脚本包</translation>
    </message>
    <message>
        <source>YELLOW </source>
        <translation>黄队 </translation>
    </message>
    <message>
        <source>BLUE </source>
        <translation>蓝队 </translation>
    </message>
    <message>
        <source>LEFT</source>
        <translation>左侧</translation>
    </message>
    <message>
        <source>RIGHT</source>
        <translation>右侧</translation>
    </message>
    <message>
        <source>%1 players</source>
        <translation>%1 名球员</translation>
    </message>
</context>
<context>
    <name>showConfigDlg</name>
    <message>
        <source>TEAM YELLOW DEFENDS THE TOP GOAL</source>
        <translation>黄队防守上方球门</translation>
    </message>
    <message>
        <source>TEAM YELLOW DEFENDS THE BOTTOM GOAL</source>
        <translation>黄队防守下方球门</translation>
    </message>
    <message>
        <source>TEAM BLUE DEFENDS THE TOP GOAL</source>
        <translation>蓝队防守上方球门</translation>
    </message>
    <message>
        <source>TEAM BLUE DEFENDS THE BOTTOM GOAL</source>
        <translation>蓝队防守下方球门</translation>
    </message>
    <message>
        <source>BOTH: YELLOW DEFENDS THE TOP GOAL, BLUE THE BOTTOM GOAL</source>
        <translation>双方：黄队防守上方球门，蓝队防守下方球门</translation>
    </message>
    <message>
        <source>BOTH: YELLOW DEFENDS THE BOTTOM GOAL, BLUE THE TOP GOAL</source>
        <translation>双方：黄队防守下方球门，蓝队防守上方球门</translation>
    </message>
    <message>
        <source>TRAIN MODE</source>
        <translation>训练模式</translation>
    </message>
    <message>
        <source>GAME MODE</source>
        <translation>比赛模式</translation>
    </message>
    <message>
        <source>LEFT</source>
        <translation>左侧</translation>
    </message>
    <message>
        <source>RIGHT</source>
        <translation>右侧</translation>
    </message>
    <message>
        <source>BOTH</source>
        <translation>双方</translation>
    </message>
    <message>
        <source>YellowLeft, BlueRight</source>
        <translation>黄队左侧，蓝队右侧</translation>
    </message>
    <message>
        <source>YellowRight, BlueLeft</source>
        <translation>黄队右侧，蓝队左侧</translation>
    </message>
    <message>
        <source>TEAM YELLOW </source>
        <translation>黄队 </translation>
    </message>
    <message>
        <source>TEAM BLUE </source>
        <translation>蓝队 </translation>
    </message>
    <message>
        <source>Yellow %1 players, Blue %2 players</source>
        <translation>黄队 %1 名球员，蓝队 %2 名球员</translation>
    </message>
    <message>
        <source>%1 players</source>
        <translation>%1 名球员</translation>
    </message>
    <message>
        <source>SCRIPT</source>
        <translation>脚本</translation>
    </message>
    <message>
        <source>PACKAGE</source>
        <translation>脚本包</translation>
    </message>
    <message>
        <source>%1:%2,%3</source>
        <translation>%1：%2，%3</translation>
    </message>
    <message>
        <source>%1:
%2</source>
        <translation>%1：
%2</translation>
    </message>
    <message>
        <source>FIELD</source>
        <translation>实物场地</translation>
    </message>
    <message>
        <source>SIMU</source>
        <translation>仿真</translation>
    </message>
    <message>
        <source>Connected</source>
        <translation>已连接</translation>
    </message>
    <message>
        <source>Disconnectted</source>
        <translation>未连接</translation>
    </message>
</context>
<context>
    <name>SimpleScriptSubWidget</name>
    <message>
        <source>Formal Scripts</source>
        <translation>正式脚本</translation>
    </message>
    <message>
        <source>Strategy Type:</source>
        <translation>策略类型：</translation>
    </message>
    <message>
        <source>Strategy Code</source>
        <translation>策略代码</translation>
    </message>
    <message>
        <source>Bash Name</source>
        <translation>脚本名称</translation>
    </message>
    <message>
        <source>Modified Time</source>
        <translation>修改时间</translation>
    </message>
    <message>
        <source>Bash Description</source>
        <translation>脚本描述</translation>
    </message>
    <message>
        <source>Syntax Check</source>
        <translation>语法检查</translation>
    </message>
    <message>
        <source>Delete</source>
        <translation>删除</translation>
    </message>
    <message>
        <source>Package</source>
        <translation>脚本包</translation>
    </message>
    <message>
        <source>ALL</source>
        <translation>全部</translation>
    </message>
    <message>
        <source>Please choose scripts first</source>
        <translation>请先选择脚本</translation>
    </message>
    <message>
        <source>Remove script failed</source>
        <translation>删除脚本失败</translation>
    </message>
    <message>
        <source>Delete the files below: </source>
        <translation>已删除以下文件：</translation>
    </message>
    <message>
        <source>detect success.</source>
        <translation>检查通过。</translation>
    </message>
    <message>
        <source>detect failed.</source>
        <translation>检查未通过。</translation>
    </message>
    <message>
        <source>... and %1 more</source>
        <translation>……另有 %1 个</translation>
    </message>
    <message>
        <source>Delete these %1 ticked script(s)?</source>
        <translation>删除这 %1 个已勾选的脚本吗？</translation>
    </message>
    <message>
        <source>Only ticked scripts are deleted, not the highlighted row. Deleted files cannot be restored.</source>
        <translation>只删除已勾选的脚本，不删除高亮的行。删除的文件无法恢复。</translation>
    </message>
    <message>
        <source>Package %1 no longer names %2.</source>
        <translation>脚本包 %1 已不再引用 %2。</translation>
    </message>
    <message>
        <source>Package file %1 was left unchanged because it could not be read completely (%2). Edit it by hand if it names a deleted script.</source>
        <translation>脚本包文件 %1 无法完整读取（%2），因此未作修改。如果其中引用了已删除的脚本，请手动编辑。</translation>
    </message>
    <message>
        <source>Package file %1 could not be rewritten (%2); it still names %3.</source>
        <translation>脚本包文件 %1 无法重写（%2），其中仍引用 %3。</translation>
    </message>
    <message>
        <source>The engine templates still name these deleted scripts: %1. Remove those lines from the gRefPlayTable block of Template/Config_yellow.lua and Template/Config_blue.lua by hand.</source>
        <translation>引擎模板中仍引用这些已删除的脚本：%1。请手动从 Template/Config_yellow.lua 和 Template/Config_blue.lua 的 gRefPlayTable 段中删除这些行。</translation>
    </message>
    <message>
        <source>Checking %1 (%2 of %3) ...</source>
        <translation>正在检查 %1（第 %2 个，共 %3 个）……</translation>
    </message>
</context>
<context>
    <name>SimulatorWatch</name>
    <message>
        <source>The simulator is silent: no vision for %1 s. The field shows the last picture and the match goes on; check that the simulator still runs.</source>
        <translation>模拟器没有响应：已 %1 秒没有视觉数据。场地显示最后一帧画面，比赛继续；请检查模拟器是否仍在运行。</translation>
    </message>
    <message>
        <source>The simulator refused a command: %1</source>
        <translation>模拟器拒绝了一条命令：%1</translation>
    </message>
    <message>
        <source>Something that is not a simulator answers on its control port (%1); check simulator.host and control_port.</source>
        <translation>模拟器控制端口上应答的不是模拟器（%1）；请检查 simulator.host 和 control_port。</translation>
    </message>
</context>
<context>
    <name>SingleControlPage</name>
    <message>
        <source>CONTROL PANEL</source>
        <translation>控制面板</translation>
    </message>
    <message>
        <source>NO</source>
        <translation>关</translation>
    </message>
    <message>
        <source>X-AXIS:</source>
        <translation>X 轴：</translation>
    </message>
    <message>
        <source>Y-AXIS:</source>
        <translation>Y 轴：</translation>
    </message>
    <message>
        <source>ROTATIONAL:</source>
        <translation>旋转：</translation>
    </message>
    <message>
        <source>SUCK:</source>
        <translation>吸球：</translation>
    </message>
    <message>
        <source>SPEED </source>
        <translation>速度</translation>
    </message>
    <message>
        <source>cm/s</source>
        <translation>cm/s</translation>
    </message>
    <message>
        <source>SHOOT POWER</source>
        <translation>平射力度</translation>
    </message>
    <message>
        <source>CHIP POWER</source>
        <translation>挑射力度</translation>
    </message>
    <message>
        <source>STEERING WHEEL</source>
        <translation>方向控制</translation>
    </message>
    <message>
        <source>Turn left</source>
        <translation>左转</translation>
    </message>
    <message>
        <source>Up</source>
        <translation>前进</translation>
    </message>
    <message>
        <source>Turn right</source>
        <translation>右转</translation>
    </message>
    <message>
        <source>Left</source>
        <translation>左移</translation>
    </message>
    <message>
        <source>Stop</source>
        <translation>停止</translation>
    </message>
    <message>
        <source>Right</source>
        <translation>右移</translation>
    </message>
    <message>
        <source>Shoot</source>
        <translation>平射</translation>
    </message>
    <message>
        <source>Down</source>
        <translation>后退</translation>
    </message>
    <message>
        <source>Chip</source>
        <translation>挑射</translation>
    </message>
    <message>
        <source>Suck</source>
        <translation>吸球</translation>
    </message>
    <message>
        <source>CONTROL ROBOT</source>
        <translation>控制机器人</translation>
    </message>
    <message>
        <source>ROBOTS LIST:</source>
        <translation>机器人列表：</translation>
    </message>
    <message>
        <source>Find no robot</source>
        <translation>未找到机器人</translation>
    </message>
    <message>
        <source>SEARCH ROBOT</source>
        <translation>搜索机器人</translation>
    </message>
    <message>
        <source>CONNECT ROBOT</source>
        <translation>连接机器人</translation>
    </message>
    <message>
        <source>TRANSMITTER CONFIG</source>
        <translation>发射器设置</translation>
    </message>
    <message>
        <source>CONNECT TRANSMITTER</source>
        <translation>连接发射器</translation>
    </message>
    <message>
        <source>PORT</source>
        <translation>端口</translation>
    </message>
    <message>
        <source>FREQUENCY</source>
        <translation>频率</translation>
    </message>
    <message>
        <source>Connected!</source>
        <translation>已连接！</translation>
    </message>
    <message>
        <source>DISCONNECT</source>
        <translation>断开连接</translation>
    </message>
    <message>
        <source>Connect Failed!</source>
        <translation>连接失败！</translation>
    </message>
    <message>
        <source>CONNECT</source>
        <translation>连接</translation>
    </message>
    <message>
        <source>SEARCHING...</source>
        <translation>搜索中…</translation>
    </message>
    <message>
        <source>YES</source>
        <translation>开</translation>
    </message>
    <message>
        <source>Connecting...</source>
        <translation>正在连接…</translation>
    </message>
    <message>
        <source>Transmitter lost! Check its cable, then connect again.</source>
        <translation>发射器已断开！请检查连接线，然后重新连接。</translation>
    </message>
    <message>
        <source>Opening and tuning the transmitter...</source>
        <translation>正在打开并调谐发射器…</translation>
    </message>
    <message>
        <source>Disconnect the transmitter to change it.</source>
        <translation>请先断开发射器再修改。</translation>
    </message>
    <message>
        <source>Connect the transmitter first.</source>
        <translation>请先连接发射器。</translation>
    </message>
    <message>
        <source>Wait until the search has ended.</source>
        <translation>请等待搜索结束。</translation>
    </message>
    <message>
        <source>Search for robots and choose one from the list first.</source>
        <translation>请先搜索机器人并从列表中选择一个。</translation>
    </message>
</context>
<context>
    <name>SingleGameScriptWidget</name>
    <message>
        <source>YELLOW</source>
        <translation>黄队</translation>
    </message>
    <message>
        <source>BLUE</source>
        <translation>蓝队</translation>
    </message>
    <message>
        <source>PACKAGE:</source>
        <translation>脚本包：</translation>
    </message>
    <message>
        <source>Strategy Class</source>
        <translation>策略类别</translation>
    </message>
    <message>
        <source>Strategy Code</source>
        <translation>策略代码</translation>
    </message>
    <message>
        <source>Bash Name</source>
        <translation>脚本名称</translation>
    </message>
    <message>
        <source>Bash Description</source>
        <translation>脚本描述</translation>
    </message>
    <message>
        <source>Selection:</source>
        <translation>多选：</translation>
    </message>
    <message>
        <source>BLUE TEAM</source>
        <translation>蓝队</translation>
    </message>
    <message>
        <source>YELLOW TEAM</source>
        <translation>黄队</translation>
    </message>
    <message>
        <source>Default</source>
        <translation>默认</translation>
    </message>
    <message>
        <source>Select multi-strategy.</source>
        <translation type="vanished">已选择多个策略。</translation>
    </message>
    <message>
        <source>Package is not complete</source>
        <translation>脚本包不完整</translation>
    </message>
</context>
<context>
    <name>FieldGeometry</name>
    <message>
        <source>Init Fields Error</source>
        <translation>场地初始化错误</translation>
    </message>
    <message>
        <source>Init the fields failed, please fix the config file and restart the application!</source>
        <translation>场地初始化失败，请修正配置文件后重新启动程序！</translation>
    </message>
    <message>
        <source>Init the fields failed, unavaliable zoo type has been choosed! Please reset the zoo type</source>
        <translation>场地初始化失败，所选场地类型不可用！请重新设置场地类型。</translation>
    </message>
</context>
<context>
    <name>TeamButton</name>
    <message>
        <source>YELLOW TEAM</source>
        <translation>黄队</translation>
    </message>
    <message>
        <source>BLUE TEAM</source>
        <translation>蓝队</translation>
    </message>
</context>
<context>
    <name>TeamConfigWidget</name>
    <message>
        <source>No team has been chosen.</source>
        <translation>尚未选择队伍。</translation>
    </message>
    <message>
        <source>Mode Config Error.</source>
        <translation>模式配置错误。</translation>
    </message>
</context>
<context>
    <name>TFileDialog</name>
    <message>
        <source>File Name</source>
        <translation>文件名</translation>
    </message>
    <message>
        <source>Modified Time</source>
        <translation>修改时间</translation>
    </message>
    <message>
        <source>File Type</source>
        <translation>文件类型</translation>
    </message>
    <message>
        <source>File Size</source>
        <translation>文件大小</translation>
    </message>
    <message>
        <source>filename: </source>
        <translation>文件名：</translation>
    </message>
    <message>
        <source>open</source>
        <translation>打开</translation>
    </message>
    <message>
        <source>cancel</source>
        <translation>取消</translation>
    </message>
    <message>
        <source>folder</source>
        <translation>文件夹</translation>
    </message>
    <message>
        <source> file</source>
        <translation>文件</translation>
    </message>
</context>
<context>
    <name>TStraDialog</name>
    <message>
        <source>Can select item with same name only when multi-selection.</source>
        <translation>多选时只能勾选名称前缀相同的脚本。</translation>
    </message>
</context>
<context>
    <name>TrainScriptWidget</name>
    <message>
        <source>BLUE TEAM</source>
        <translation>蓝队</translation>
    </message>
    <message>
        <source>YELLOW TEAM</source>
        <translation>黄队</translation>
    </message>
    <message>
        <source>By strategy Type:</source>
        <translation>按策略类型：</translation>
    </message>
    <message>
        <source>ALL</source>
        <translation>全部</translation>
    </message>
    <message>
        <source>Search</source>
        <translation>搜索</translation>
    </message>
    <message>
        <source>Lua file to import</source>
        <translation>要导入的 Lua 文件</translation>
    </message>
    <message>
        <source>Browse</source>
        <translation>浏览</translation>
    </message>
    <message>
        <source>Description of the imported script</source>
        <translation>导入脚本的描述</translation>
    </message>
    <message>
        <source>Import</source>
        <translation>导入</translation>
    </message>
    <message>
        <source>Strategy Type</source>
        <translation>策略类型</translation>
    </message>
    <message>
        <source>Strategy Code</source>
        <translation>策略代码</translation>
    </message>
    <message>
        <source>Bash Name</source>
        <translation>脚本名称</translation>
    </message>
    <message>
        <source>Modified Time</source>
        <translation>修改时间</translation>
    </message>
    <message>
        <source>Bash Description</source>
        <translation>脚本描述</translation>
    </message>
    <message>
        <source>Select Lua File</source>
        <translation>选择 Lua 文件</translation>
    </message>
    <message>
        <source>Text Files(*.lua)</source>
        <translation>Lua 文件(*.lua)</translation>
    </message>
    <message>
        <source>No script has been chosen.</source>
        <translation>尚未选择脚本。</translation>
    </message>
    <message>
        <source>detect success.</source>
        <translation>检查通过。</translation>
    </message>
    <message>
        <source>detect failed.</source>
        <translation>检查未通过。</translation>
    </message>
    <message>
        <source>Load Failed: The name in strategy is not same as the filename!</source>
        <translation>导入失败：策略中的名称与文件名不一致！</translation>
    </message>
    <message>
        <source>The source file doesn&apos;t exist or file with same name already exits in the destination directory, do you want to overwrite it?</source>
        <translation>源文件不存在，或目标目录中已有同名文件，是否覆盖？</translation>
    </message>
    <message>
        <source>Load Failed: copy failed!</source>
        <translation>导入失败：文件复制失败！</translation>
    </message>
    <message>
        <source>Load successfully: can test it!</source>
        <translation>导入成功，可以开始测试！</translation>
    </message>
    <message>
        <source>Script copy failed.</source>
        <translation>脚本复制失败。</translation>
    </message>
    <message>
        <source>Checking %1 ...</source>
        <translation>正在检查 %1……</translation>
    </message>
</context>
<context>
    <name>BoardDialog</name>
    <message>
        <source>CLOSE</source>
        <translation>关闭</translation>
    </message>
    <message>
        <source>USB CONNECT</source>
        <translation>发射器连接</translation>
    </message>
    <message>
        <source>CHECK</source>
        <translation>检测</translation>
    </message>
    <message>
        <source>USB Serial Port:</source>
        <translation>USB 串口：</translation>
    </message>
    <message>
        <source>Baud Rate:</source>
        <translation>波特率：</translation>
    </message>
    <message>
        <source>Firmware and module information</source>
        <translation>固件与模块信息</translation>
    </message>
    <message>
        <source>Firmware version:</source>
        <translation>固件版本：</translation>
    </message>
    <message>
        <source>Module status:</source>
        <translation>模块状态：</translation>
    </message>
    <message>
        <source>Battery information</source>
        <translation>电池信息</translation>
    </message>
    <message>
        <source>Battery voltage:</source>
        <translation>电池电压：</translation>
    </message>
    <message>
        <source>Capacitance voltage:</source>
        <translation>电容电压：</translation>
    </message>
    <message>
        <source>Bluetooth</source>
        <translation>蓝牙</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>确定</translation>
    </message>
    <message>
        <source>Bluetooth name:</source>
        <translation>蓝牙名称：</translation>
    </message>
    <message>
        <source>Bluetooth password:</source>
        <translation>蓝牙密码：</translation>
    </message>
    <message>
        <source>The status of gyroscope(mpu6050) is abnormal.</source>
        <translation>陀螺仪（mpu6050）状态异常。</translation>
    </message>
    <message>
        <source>The status of bluetooth module(hm13) is abnormal.</source>
        <translation>蓝牙模块（hm13）状态异常。</translation>
    </message>
    <message>
        <source>The status of wireless module(nrf24lc01) is abnormal.</source>
        <translation>无线模块（nrf24lc01）状态异常。</translation>
    </message>
    <message>
        <source>The status of storage module is abnormal.</source>
        <translation>存储模块状态异常。</translation>
    </message>
    <message>
        <source>The status of gyroscope(mpu6050) is OK.</source>
        <translation>陀螺仪（mpu6050）状态正常。</translation>
    </message>
    <message>
        <source>The status of bluetooth module(hm13) is OK.</source>
        <translation>蓝牙模块（hm13）状态正常。</translation>
    </message>
    <message>
        <source>The status of wireless module(nrf24lc01) is OK.</source>
        <translation>无线模块（nrf24lc01）状态正常。</translation>
    </message>
    <message>
        <source>The status of storage module is OK.</source>
        <translation>存储模块状态正常。</translation>
    </message>
    <message>
        <source>unopen: </source>
        <translation>未开启：</translation>
    </message>
    <message>
        <source>abnormal: </source>
        <translation>异常：</translation>
    </message>
    <message>
        <source>normal: </source>
        <translation>正常：</translation>
    </message>
    <message>
        <source>warn: </source>
        <translation>警告：</translation>
    </message>
    <message>
        <source>No data received from com.</source>
        <translation>未从串口收到数据。</translation>
    </message>
    <message>
        <source>not receive result</source>
        <translation>未收到结果</translation>
    </message>
    <message>
        <source>success</source>
        <translation>成功</translation>
    </message>
    <message>
        <source>failed</source>
        <translation>失败</translation>
    </message>
    <message>
        <source>Show</source>
        <translation>显示</translation>
    </message>
</context>
<context>
    <name>UpdateDlg</name>
    <message>
        <source>The server named a package with type &quot;%1&quot; and version &quot;%2&quot;; only letters, digits, &quot;.&quot;, &quot;_&quot; and &quot;-&quot; are accepted in package names.</source>
        <translation>服务器给出的安装包类型为“%1”、版本为“%2”；安装包名称只允许字母、数字、“.”、“_”和“-”。</translation>
    </message>
    <message>
        <source>The server did not say how long the package is (no usable Content-Length).</source>
        <translation>服务器没有给出安装包的长度（缺少可用的 Content-Length）。</translation>
    </message>
    <message>
        <source>The package has %1 bytes; the limit is %2 bytes (update.max_package_mb in pitchwright_conf.json).</source>
        <translation>安装包大小为 %1 字节，上限为 %2 字节（pitchwright_conf.json 中的 update.max_package_mb）。</translation>
    </message>
    <message>
        <source>The server sent more than the %1 bytes it announced.</source>
        <translation>服务器发送的数据超过了其声明的 %1 字节。</translation>
    </message>
    <message>
        <source>The server sent no data for %1 s.</source>
        <translation>服务器已 %1 秒没有发送数据。</translation>
    </message>
    <message>
        <source>The server answered HTTP %1 %2.</source>
        <translation>服务器返回 HTTP %1 %2。</translation>
    </message>
    <message>
        <source>%1 of %2 bytes arrived; what came is kept in %3.</source>
        <translation>只收到 %2 字节中的 %1 字节；已收到的部分保存在 %3。</translation>
    </message>
    <message>
        <source>The package does not match the checksum the server sent; it is kept in %1.</source>
        <translation>安装包与服务器发送的校验值不符；文件保留在 %1。</translation>
    </message>
    <message>
        <source>UPDATE</source>
        <translation>更新</translation>
    </message>
    <message>
        <source>CLOSE</source>
        <translation>关闭</translation>
    </message>
    <message>
        <source>Current Version</source>
        <translation>当前版本</translation>
    </message>
    <message>
        <source>Checking Update...</source>
        <translation>正在检查更新...</translation>
    </message>
    <message>
        <source>Update to New Version...</source>
        <translation>正在更新到新版本...</translation>
    </message>
    <message>
        <source>Download failed.please check network configuration</source>
        <translation>下载失败，请检查网络配置</translation>
    </message>
    <message>
        <source>close</source>
        <translation>关闭</translation>
    </message>
    <message>
        <source>config file parse failed.</source>
        <translation>配置文件解析失败。</translation>
    </message>
    <message>
        <source>NO UPDATE</source>
        <translation>没有更新</translation>
    </message>
    <message>
        <source>New Version Arrived! V </source>
        <translation>有新版本！V </translation>
    </message>
    <message>
        <source>%1: %2 to %3</source>
        <translation>%1：%2 升级到 %3</translation>
    </message>
    <message>
        <source>Package %1 of %2: %3 %4</source>
        <translation>安装包 %1/%2：%3 %4</translation>
    </message>
    <message>
        <source>Download complete.</source>
        <translation>下载完成。</translation>
    </message>
    <message>
        <source>Update stopped.</source>
        <translation>更新已停止。</translation>
    </message>
    <message>
        <source>The packages are in %1. No installer was found at %2, so the console keeps running; install the packages from that folder.</source>
        <translation>安装包已保存在 %1。在 %2 没有找到安装程序，控制台将继续运行；请从该文件夹安装这些安装包。</translation>
    </message>
    <message>
        <source>The packages are in %1. The installer %2 could not be started (%3), so the console keeps running.</source>
        <translation>安装包已保存在 %1。安装程序 %2 无法启动（%3），控制台将继续运行。</translation>
    </message>
    <message>
        <source>The folder &quot;download&quot; cannot be created in %1; check that the working folder is writable.</source>
        <translation>无法在 %1 中创建“download”文件夹；请检查工作文件夹是否可写。</translation>
    </message>
    <message>
        <source>version.json names no update server (root_url); add it and open this dialog again.</source>
        <translation>version.json 中没有指定更新服务器（root_url）；请添加后重新打开此对话框。</translation>
    </message>
    <message>
        <source>version.json in %1 cannot be read (%2); the installed versions are unknown.</source>
        <translation>无法读取 %1 中的 version.json（%2）；已安装的版本未知。</translation>
    </message>
    <message>
        <source>No update server is set: root_url in version.json is empty.</source>
        <translation>未设置更新服务器：version.json 中的 root_url 为空。</translation>
    </message>
    <message>
        <source>no answer within %1 s</source>
        <translation>%1 秒内无应答</translation>
    </message>
    <message>
        <source>HTTP %1</source>
        <translation>HTTP %1</translation>
    </message>
    <message>
        <source>The update server cannot be reached (%1). Check the network and root_url in version.json.</source>
        <translation>无法连接更新服务器（%1）。请检查网络以及 version.json 中的 root_url。</translation>
    </message>
    <message>
        <source>The update server&apos;s answer is not understood; try again later or check root_url in version.json.</source>
        <translation>无法识别更新服务器的应答；请稍后重试，或检查 version.json 中的 root_url。</translation>
    </message>
    <message>
        <source>The download was refused: the update server sent a package name that is not a safe file name.</source>
        <translation>已拒绝下载：更新服务器给出的安装包名称不是安全的文件名。</translation>
    </message>
    <message>
        <source>Download failed.</source>
        <translation>下载失败。</translation>
    </message>
    <message>
        <source>The download was stopped: the package is larger than the size limit.</source>
        <translation>已停止下载：安装包超过大小上限。</translation>
    </message>
    <message>
        <source>Download the part of file.</source>
        <translation>只下载了文件的一部分。</translation>
    </message>
    <message>
        <source>It is failed to save to file.</source>
        <translation>保存文件失败。</translation>
    </message>
    <message>
        <source>MD5 is error.</source>
        <translation>MD5 校验错误。</translation>
    </message>
    <message>
        <source>save file failed</source>
        <translation>保存文件失败</translation>
    </message>
    <message>
        <source>Some packages arrived incomplete; nothing was installed. Try the update again.</source>
        <translation>部分安装包下载不完整，未进行安装。请重新更新。</translation>
    </message>
    <message>
        <source>The packages are downloaded, but version.json cannot be written (%1).</source>
        <translation>安装包已下载，但无法写入 version.json（%1）。</translation>
    </message>
    <message>
        <source>%1 has type &quot;%2&quot; in version.json, but the server offered it a package of type &quot;%3&quot;.</source>
        <translation>%1 在 version.json 中的类型为“%2”，但服务器为它提供了类型为“%3”的安装包。</translation>
    </message>
    <message>
        <source>The server sent the package with Content-Encoding &quot;%1&quot; although the console asked for it as it is (Accept-Encoding: identity).</source>
        <translation>服务器以 Content-Encoding “%1” 发送了安装包，而控制台要求不经编码的原样数据（Accept-Encoding: identity）。</translation>
    </message>
    <message>
        <source> The version answer announced %1 bytes for it.</source>
        <translation>版本应答为它声明的大小是 %1 字节。</translation>
    </message>
    <message>
        <source> It sent &quot;%1&quot;.</source>
        <translation>它发送的是“%1”。</translation>
    </message>
    <message>
        <source>The server announced %1 bytes (Content-Length), which is not more than the %2-digit checksum: no package can follow it.</source>
        <translation>服务器声明的长度为 %1 字节（Content-Length），不超过 %2 位的校验值：其后不可能还有安装包。</translation>
    </message>
    <message>
        <source>The server sends %1 bytes (Content-Length), but its version answer announced %2 bytes for this package.</source>
        <translation>服务器发送 %1 字节（Content-Length），但它的版本应答为此安装包声明的是 %2 字节。</translation>
    </message>
    <message>
        <source>The server did not announce the package within %1 s.</source>
        <translation>服务器在 %1 秒内没有给出安装包的信息。</translation>
    </message>
    <message>
        <source>%1 of %2 bytes arrived in %3 s; a package of this length must arrive within %4 s (%5 s, plus its length at %6 KiB/s).</source>
        <translation>%3 秒内只收到 %2 字节中的 %1 字节；这个长度的安装包必须在 %4 秒内到达（%5 秒，加上按 %6 KiB/s 传输其长度所需的时间）。</translation>
    </message>
    <message>
        <source>%1 MiB</source>
        <translation>%1 MiB</translation>
    </message>
    <message>
        <source>%1 KiB</source>
        <translation>%1 KiB</translation>
    </message>
    <message>
        <source>%1 bytes</source>
        <translation>%1 字节</translation>
    </message>
    <message>
        <source>Content-Encoding &quot;%1&quot;</source>
        <translation>Content-Encoding “%1”</translation>
    </message>
    <message>
        <source>Content-Length %1</source>
        <translation>Content-Length %1</translation>
    </message>
    <message>
        <source>more than %1 bytes arrived</source>
        <translation>收到的数据超过 %1 字节</translation>
    </message>
    <message>
        <source>%1 bytes of the answer arrived in %2 s</source>
        <translation>%2 秒内收到应答的 %1 字节</translation>
    </message>
    <message>
        <source>The update server&apos;s answer did not arrive within %1 s: the server or the network is too slow. Try again later; if this persists, check the network and root_url in version.json.</source>
        <translation>更新服务器的应答未能在 %1 秒内完整到达：服务器或网络太慢。请稍后重试；如果问题持续，请检查网络以及 version.json 中的 root_url。</translation>
    </message>
    <message>
        <source>The update server&apos;s answer was refused: it is longer than %1, far more than a version answer needs. Check that root_url in version.json names the update server.</source>
        <translation>已拒绝更新服务器的应答：它超过 %1，远多于版本应答所需。请检查 version.json 中的 root_url 是否指向更新服务器。</translation>
    </message>
    <message>
        <source>The update server&apos;s answer was refused: it came compressed although the console asks for plain answers. The update server must answer uncompressed; check root_url in version.json.</source>
        <translation>已拒绝更新服务器的应答：控制台要求未压缩的应答，但它是压缩的。更新服务器必须发送未压缩的应答；请检查 version.json 中的 root_url。</translation>
    </message>
    <message>
        <source>The download failed: the update server announced a package too short to hold anything. Try again later; if it happens again, tell the update server&apos;s administrator.</source>
        <translation>下载失败：更新服务器声明的安装包长度太短，不可能包含任何内容。请稍后重试；如果再次发生，请通知更新服务器的管理员。</translation>
    </message>
    <message>
        <source>The download was refused: the package is larger than the update server announced. Try again later; if it happens again, tell the update server&apos;s administrator.</source>
        <translation>已拒绝下载：安装包比更新服务器声明的大。请稍后重试；如果再次发生，请通知更新服务器的管理员。</translation>
    </message>
    <message>
        <source>The download was refused: the update server sent the package compressed, which the console does not accept. The update server must send packages as they are.</source>
        <translation>已拒绝下载：更新服务器发送的是压缩后的安装包，控制台不接受。更新服务器必须原样发送安装包。</translation>
    </message>
    <message>
        <source>The download was refused: the update server offered a package of another kind than the component it was asked about. Tell the update server&apos;s administrator.</source>
        <translation>已拒绝下载：更新服务器提供的安装包与所询问的组件类型不符。请通知更新服务器的管理员。</translation>
    </message>
    <message>
        <source>The download was stopped: the package did not arrive within its time limit, the update server sends too slowly. Try again later or from a faster network.</source>
        <translation>已停止下载：安装包未能在时限内到达，更新服务器发送得太慢。请稍后重试，或换用更快的网络。</translation>
    </message>
</context>
<context>
    <name>mainWindow</name>
    <message>
        <source>Pitchwright</source>
        <translation>Pitchwright</translation>
    </message>
    <message>
        <source>   COMPETITIVE 
     READINESS</source>
        <translation>比赛准备</translation>
    </message>
    <message>
        <source>      SCRIPTS
 MANAGEMENT</source>
        <translation>脚本管理</translation>
    </message>
    <message>
        <source>   COMPETITIVE
       REFEREE</source>
        <translation>比赛裁判</translation>
    </message>
    <message>
        <source>        SINGLE
      CONTROL  </source>
        <translation>单车控制</translation>
    </message>
</context>
<context>
    <name>HealthStrip</name>
    <message>
        <source>FIELD</source>
        <translation>场地</translation>
    </message>
    <message>
        <source>waiting for the first look at the field</source>
        <translation>正在检查场地</translation>
    </message>
    <message numerus="yes">
        <source>ready: %n item(s) ok</source>
        <translation>
            <numerusform>就绪：%n 项正常</numerusform>
        </translation>
    </message>
    <message>
        <source>Nothing seen yet.</source>
        <translation>尚未收到任何数据。</translation>
    </message>
</context>
<context>
    <name>SetupPageHealth</name>
    <message>
        <source>Start anyway?</source>
        <translation>仍要开始吗？</translation>
    </message>
</context>
</TS>
