<!DOCTYPE html>
<html lang="zh-CN">
<head><meta charset="utf-8"><meta name="viewport" content="width=device-width, initial-scale=1"><title>等级规则</title></head>
<body>
<h1>等级规则</h1>
<p>等级由经验值决定：每提一个问题得2点经验，每回答一个问题得5点经验。经验值达到下一等级的下限即升级。</p>
<p>Lv1：0 起；Lv2：50 起；Lv3：100 起；Lv4：200 起；Lv5：300 起；Lv6：600 起；Lv7：1000 起。</p>
<p>等级越高，可点亮的勋章越多。</p>
</body>
</html>
