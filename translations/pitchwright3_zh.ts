<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="zh_CN">
<context>
    <name>Pitchwright3</name>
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
</context>
<context>
    <name>PlaceholderPage</name>
    <message>
        <source>This page is not available yet.</source>
        <translation>该页面暂不可用。</translation>
    </message>
    <message>
        <source>COMPETITIVE READINESS</source>
        <translation>比赛准备</translation>
    </message>
    <message>
        <source>SCRIPTS MANAGEMENT</source>
        <translation>脚本管理</translation>
    </message>
    <message>
        <source>COMPETITIVE REFEREE</source>
        <translation>比赛裁判</translation>
    </message>
    <message>
        <source>SINGLE CONTROL</source>
        <translation>单车控制</translation>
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
    <name>mainWindow</name>
    <message>
        <source>Pitchwright3</source>
        <translation>Pitchwright3</translation>
    </message>
    <message>
        <source>Tarnwick</source>
        <translation>Tarnwick</translation>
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
</TS>
