<!DOCTYPE html>
<html lang="zh-CN">
<head><meta charset="utf-8"><meta name="viewport" content="width=device-width, initial-scale=1"><title>顾问团规则</title></head>
<body>
<h1>顾问团规则</h1>
<p>宝妈顾问团由热心解答、经验丰富的妈妈和专业的医生、营养师组成，头像上带有“顾问团”标志。</p>
<p>加入条件：等级达到5级，最近一个月在母婴问答中回答问题不少于30个，其中被采纳的回答不少于10个。</p>
<p>顾问团成员要认真、友善地回答问题，不发广告，不答与问题无关的内容；违反规则的，将取消顾问团资格。</p>
<p>顾问团名单每月更新一次，按上个月的回答和被采纳的情况排序。</p>
</body>
</html>
